#include "app/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <utility>

#include "platform/Excerpt.h"
#include "platform/PlainNumber.h"

namespace tw {

namespace {
constexpr const char* kOptions[] = {"--headless", "--autoplay",   "--help",     "--seed",
                                    "--frames",   "--seconds",    "--data-dir", "--input",
                                    "--trace",    "--screenshot", "--ads",      "--level",
                                    "--missions", "--record",     "--replay"};
}  // namespace

const char* usageText() {
    return "Usage: tumblewick [options]\n"
           "  --headless        run without a window or sound, as fast as the CPU allows\n"
           "  --seed N          make every random draw of the run reproducible\n"
           "  --data-dir DIR    where the stored settings live (default: your data folder)\n"
           "  --frames N        quit after N frames\n"
           "  --seconds S       quit after S seconds (game seconds when headless)\n"
           "  --input FILE      play the scripted touches in FILE (see the README)\n"
           "  --autoplay        let the game play itself (steers towards solid bricks)\n"
           "  --trace FILE      write a JSON line per bounce, pickup, lane change, game over\n"
           "  --screenshot FILE save the last frame shown as a PNG when quitting\n"
           "  --ads SETTINGS    how the ads behave, e.g. fill=1,delay=0.5,fail=0,playfail=0\n"
           "  --level N         play mission level N (1 to 100) at once; --level endless plays\n"
           "                    endless mode (stores the level, as winning would)\n"
           "  --missions FILE   read the missions from FILE instead of the shipped catalogue\n"
           "  --record FILE     write the run to FILE so that --replay plays it again exactly\n"
           "  --replay FILE     play a recorded run again, in a window or --headless\n"
           "  --help            show this text\n"
           "Each option at most once; numbers in plain decimal (42, 2.5).\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    // A second value would silently win over the first; a second flag hints at a typo.
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string option = arg == "-h" ? "--help" : arg;
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        auto wrong = [&](const std::string& takes, const std::string& v) {
            error = arg + " takes " + takes + ", not " + quotedExcerpt(v);
            return std::nullopt;
        };
        const bool known =
            std::find(std::begin(kOptions), std::end(kOptions), option) != std::end(kOptions);
        if (!known) {
            error = "unknown option " + quotedExcerpt(arg);
            return std::nullopt;
        }
        if (!given.insert(option).second) {
            error = option + " given twice";
            return std::nullopt;
        }
        if (option == "--headless") {
            cl.headless = true;
        } else if (option == "--autoplay") {
            cl.autoplay = true;
        } else if (option == "--help") {
            cl.help = true;
        } else if (option == "--seed") {
            const std::string* v = value();
            std::uint64_t seed = 0;
            if (v == nullptr) {
                return std::nullopt;
            }
            if (!parsePlainWhole(*v, seed)) {
                return wrong("a whole number from 0 to " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()),
                             *v);
            }
            cl.seed = seed;
        } else if (option == "--frames") {
            const std::string* v = value();
            long long frames = 0;
            if (v == nullptr) {
                return std::nullopt;
            }
            if (!parsePlainWhole(*v, frames)) {
                return wrong("a whole number of frames (at most " +
                                 std::to_string(std::numeric_limits<long long>::max()) + ")",
                             *v);
            }
            cl.frames = frames;
        } else if (option == "--seconds") {
            const std::string* v = value();
            double seconds = 0;
            if (v == nullptr) {
                return std::nullopt;
            }
            // Plain decimal only, so "inf" or "nan" cannot ask for a run that never ends.
            if (!parsePlainDecimal(*v, false, seconds)) {
                return wrong("a number of seconds like 30 or 2.5", *v);
            }
            cl.seconds = seconds;
        } else if (option == "--level") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            std::int32_t level = 0;
            if (*v == "endless") {
                cl.level = kEndlessLevel;
            } else if (parsePlainWhole(*v, level) && level >= 1 && level <= kEndlessLevel) {
                cl.level = level - 1;
            } else {
                return wrong("a level from 1 to 100 or endless", *v);
            }
        } else if (option == "--ads") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            std::string why;
            cl.ads = AdSettings::parse(*v, why);
            if (!cl.ads) {
                error = "--ads " + quotedExcerpt(*v) + ": " + why;
                return std::nullopt;
            }
        } else {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            if (v->empty()) {
                error = arg + " needs a path";
                return std::nullopt;
            }
            // "--trace --headless" forgot the path; a file really named so can be ./--headless.
            if (v->starts_with("--")) {
                error = arg + " needs a path, not the option " + quotedExcerpt(*v);
                return std::nullopt;
            }
            auto& slot = option == "--data-dir"   ? cl.dataDir
                         : option == "--input"    ? cl.inputFile
                         : option == "--trace"    ? cl.traceFile
                         : option == "--missions" ? cl.missionsFile
                         : option == "--record"   ? cl.recordFile
                         : option == "--replay"   ? cl.replayFile
                                                  : cl.screenshotFile;
            slot = *v;
        }
    }
    if (cl.replayFile) {
        // A replay is the recorded run: its seed, start and input are the recording's.
        const std::pair<bool, const char*> fixed[] = {
            {cl.inputFile.has_value(), "--input"},  {cl.autoplay, "--autoplay"},
            {cl.seed.has_value(), "--seed"},        {cl.level.has_value(), "--level"},
            {cl.ads.has_value(), "--ads"},          {cl.missionsFile.has_value(), "--missions"},
            {cl.recordFile.has_value(), "--record"}};
        for (const auto& [set, name] : fixed) {
            if (set) {
                error = std::string("--replay cannot go with ") + name +
                        ": the recording fixes the seed, the level, the settings and the input";
                return std::nullopt;
            }
        }
    }
    if (cl.headless && cl.screenshotFile) {
        error = "--screenshot needs a window: it cannot go with --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace tw
