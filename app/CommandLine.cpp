#include "app/CommandLine.h"

#include <charconv>

namespace tw {

namespace {
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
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
           "  --help            show this text\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--autoplay") {
            cl.autoplay = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--seed") {
            const std::string* v = value();
            std::uint64_t seed = 0;
            if (v == nullptr || !parseNumber(*v, seed)) {
                if (v != nullptr) {
                    error = "--seed takes a whole number, not '" + *v + "'";
                }
                return std::nullopt;
            }
            cl.seed = seed;
        } else if (arg == "--frames") {
            const std::string* v = value();
            long long frames = 0;
            if (v == nullptr || !parseNumber(*v, frames) || frames < 0) {
                if (v != nullptr) {
                    error = "--frames takes a whole number of frames, not '" + *v + "'";
                }
                return std::nullopt;
            }
            cl.frames = frames;
        } else if (arg == "--seconds") {
            const std::string* v = value();
            double seconds = 0;
            if (v == nullptr || !parseNumber(*v, seconds) || !(seconds >= 0)) {
                if (v != nullptr) {
                    error = "--seconds takes a number of seconds, not '" + *v + "'";
                }
                return std::nullopt;
            }
            cl.seconds = seconds;
        } else if (arg == "--data-dir" || arg == "--input" || arg == "--trace" ||
                   arg == "--screenshot") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            if (v->empty()) {
                error = arg + " needs a path";
                return std::nullopt;
            }
            auto& slot = arg == "--data-dir" ? cl.dataDir
                         : arg == "--input"  ? cl.inputFile
                         : arg == "--trace"  ? cl.traceFile
                                             : cl.screenshotFile;
            slot = *v;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (cl.headless && cl.screenshotFile) {
        error = "--screenshot needs a window: it cannot go with --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace tw
