#include "app/CommandLine.h"

#include "app/PlayerProfile.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <utility>

#include "platform/Excerpt.h"
#include "platform/PlainNumber.h"

namespace tw {

namespace {
constexpr const char* kOptions[] = {"--headless", "--autoplay",
                                    "--help",     "--seed",
                                    "--frames",   "--seconds",
                                    "--data-dir", "--input",
                                    "--trace",    "--screenshot",
                                    "--ads",      "--level",
                                    "--missions", "--opened-from-notification",
                                    "--record",   "--replay",
                                    "--bot",      "--skill",
                                    "--player",   "--assets"};

struct CommandName {
    const char* word;
    CommandLine::Command command;
    std::vector<std::string> options;
};

const CommandName kCommands[] = {
    {"events", CommandLine::Command::Events, {"--json", "--since", "--data-dir", "--help"}},
    {"notifications", CommandLine::Command::Notifications, {"--data-dir", "--help"}},
    {"notify-due",
     CommandLine::Command::NotifyDue,
     {"--data-dir", "--clock-offset", "--wait", "--trace", "--help"}},
};

// "90", "90s", "15m", "2h" or "3d": seconds, minutes, hours or days.
bool parseDuration(const std::string& text, std::int64_t& seconds) {
    std::int64_t unit = 1;
    std::string digits = text;
    if (!digits.empty()) {
        switch (digits.back()) {
            case 's':
                unit = 1;
                break;
            case 'm':
                unit = 60;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'd':
                unit = 86400;
                break;
            default:
                unit = 0;
        }
        if (unit != 0) {
            digits.pop_back();
        } else {
            unit = 1;
        }
    }
    std::int64_t count = 0;
    // At most a century ahead: far enough for any test, and the product cannot overflow.
    if (!parsePlainWhole(digits, count) || count > 36500LL * 86400 / unit) {
        return false;
    }
    seconds = count * unit;
    return true;
}

std::optional<CommandLine> parseServiceCommand(const CommandName& name,
                                               const std::vector<std::string>& args,
                                               std::string& error) {
    CommandLine cl;
    cl.command = name.command;
    std::set<std::string> given;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string option = args[i] == "-h" ? "--help" : args[i];
        if (std::find(name.options.begin(), name.options.end(), option) == name.options.end()) {
            error = std::string(name.word) + ": unknown option " + quotedExcerpt(args[i]);
            return std::nullopt;
        }
        if (!given.insert(option).second) {
            error = option + " given twice";
            return std::nullopt;
        }
        if (option == "--help") {
            cl.help = true;
            continue;
        }
        if (option == "--json") {
            cl.json = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (option == "--since") {
            if (!parsePlainWhole(v, cl.since)) {
                error = "--since takes a sequence number (0 or more), not " + quotedExcerpt(v);
                return std::nullopt;
            }
        } else if (option == "--clock-offset") {
            if (!parseDuration(v, cl.clockOffsetSeconds)) {
                error = "--clock-offset takes a time ahead like 7200, 2h or 3d, not " +
                        quotedExcerpt(v);
                return std::nullopt;
            }
        } else if (option == "--wait") {
            if (!parsePlainDecimal(v, false, cl.waitSeconds) || cl.waitSeconds > 86400) {
                error = "--wait takes a number of seconds from 0 to 86400, not " + quotedExcerpt(v);
                return std::nullopt;
            }
        } else {
            if (v.empty() || v.starts_with("--")) {
                error = option + " needs a path, not " + quotedExcerpt(v);
                return std::nullopt;
            }
            (option == "--data-dir" ? cl.dataDir : cl.traceFile) = v;
        }
    }
    return cl;
}

}  // namespace

const char* usageText() {
    return "Usage: tumblewick [options]\n"
           "  --headless        run without a window or sound, as fast as the CPU allows\n"
           "  --seed N          make every random draw of the run reproducible\n"
           "  --data-dir DIR    where the settings, events and notifications live (default:\n"
           "                    your data folder)\n"
           "  --frames N        quit after N frames\n"
           "  --seconds S       quit after S seconds (game seconds when headless)\n"
           "  --input FILE      play the scripted touches in FILE (see the README)\n"
           "  --autoplay        let the game play itself (steers towards solid bricks)\n"
           "  --bot             let a bot play that sees only the screen and reacts like a\n"
           "                    person, level after level\n"
           "  --player NAME     the player the bot plays as: new, casual (the default) or\n"
           "                    skilled, from human reaction and touch times\n"
           "  --skill S         the bot's skill from 0 (new) to 1 (skilled); 0.5 is casual\n"
           "  --trace FILE      write a JSON line per bounce, pickup, lane change, game over\n"
           "  --screenshot FILE save the last frame shown as a PNG when quitting\n"
           "  --ads SETTINGS    how the ads behave, e.g. fill=1,delay=0.5,fail=0,playfail=0\n"
           "  --level N         play mission level N (1 to 100) at once; --level endless plays\n"
           "                    endless mode (stores the level, as winning would)\n"
           "  --missions FILE   read the missions from FILE instead of the shipped catalogue\n"
           "  --assets DIR      read the art (DIR/sprites) and the shipped catalogue\n"
           "                    (DIR/Missions.json) from DIR instead of the installed ones\n"
           "  --opened-from-notification ID\n"
           "                    started by a click on notification ID (notify-due does this)\n"
           "  --record FILE     write the run to FILE so that --replay plays it again exactly\n"
           "  --replay FILE     play a recorded run again, in a window or --headless\n"
           "  --help            show this text\n"
           "Each option at most once; numbers in plain decimal (42, 2.5).\n"
           "\n"
           "Commands for testers and support (each takes --data-dir DIR):\n"
           "  tumblewick events [--json] [--since N]\n"
           "                    list the queued analytics events (after sequence number N)\n"
           "  tumblewick notifications\n"
           "                    list the notifications waiting, with fire times and channels\n"
           "  tumblewick notify-due [--clock-offset T] [--wait S] [--trace FILE]\n"
           "                    show on the desktop the notifications that are due (as if the\n"
           "                    clock were T later: 7200, 2h, 3d), then wait up to S seconds\n"
           "                    (default 300) for a click, which starts the game\n"
           "\n"
           "For designers:\n"
           "  tumblewick check-missions FILE\n"
           "                    check a mission catalogue against every rule the game relies on\n"
           "  tumblewick simulate [--levels A-B] [--runs N] [--skill S] [--jobs J] [--seed N]\n"
           "                      [--limit S] [--missions FILE] --out DIR\n"
           "                    play levels many times with the bot; writes a CSV and a chart\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    if (!args.empty()) {
        for (const CommandName& name : kCommands) {
            if (args.front() == name.word) {
                return parseServiceCommand(name, args, error);
            }
        }
    }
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
        } else if (option == "--bot") {
            cl.bot = true;
        } else if (option == "--skill") {
            const std::string* v = value();
            double skill = 0;
            if (v == nullptr) {
                return std::nullopt;
            }
            if (!parsePlainDecimal(*v, false, skill) || skill > 1.0) {
                return wrong("a skill from 0 to 1 like 0.7", *v);
            }
            cl.skill = skill;
        } else if (option == "--player") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            if (findPlayerProfile(*v) == nullptr) {
                return wrong("a player: " + playerProfileNames(), *v);
            }
            cl.player = *v;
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
        } else if (option == "--opened-from-notification") {
            const std::string* v = value();
            if (v == nullptr) {
                return std::nullopt;
            }
            std::int32_t id = 0;
            if (!parsePlainWhole(*v, id) || id == 0) {
                return wrong("a notification number (1 or more)", *v);
            }
            cl.openedFromNotification = id;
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
                         : option == "--assets"   ? cl.assetsDir
                                                  : cl.screenshotFile;
            slot = *v;
        }
    }
    if (cl.replayFile) {
        // A replay is the recorded run: its seed, start and input are the recording's.
        const std::pair<bool, const char*> fixed[] = {{cl.inputFile.has_value(), "--input"},
                                                      {cl.autoplay, "--autoplay"},
                                                      {cl.bot, "--bot"},
                                                      {cl.seed.has_value(), "--seed"},
                                                      {cl.level.has_value(), "--level"},
                                                      {cl.ads.has_value(), "--ads"},
                                                      {cl.missionsFile.has_value(), "--missions"},
                                                      {cl.recordFile.has_value(), "--record"}};
        for (const auto& [set, name] : fixed) {
            if (set) {
                error = std::string("--replay cannot go with ") + name +
                        ": the recording fixes the seed, the level, the settings and the input";
                return std::nullopt;
            }
        }
    }
    if ((cl.skill || cl.player) && !cl.bot) {
        error = std::string(cl.skill ? "--skill" : "--player") + " is the bot's: it needs --bot";
        return std::nullopt;
    }
    if (cl.skill && cl.player) {
        error = "--skill and --player both say how the bot plays: give one";
        return std::nullopt;
    }
    if (cl.bot && (cl.autoplay || cl.inputFile)) {
        error = std::string("--bot plays by itself: it cannot go with ") +
                (cl.autoplay ? "--autoplay" : "--input");
        return std::nullopt;
    }
    if (cl.headless && cl.screenshotFile) {
        error = "--screenshot needs a window: it cannot go with --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace tw
