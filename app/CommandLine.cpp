#include "app/CommandLine.h"

#include "app/PlayerProfile.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/Excerpt.h"
#include "platform/PlainNumber.h"
#include "shared/Levels.h"

namespace tw {

namespace {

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

// The game's options, taking their values into `cl`. A new option is one more row here.
OptionTable gameOptions(CommandLine& cl) {
    OptionTable t;
    t.flag("--headless", cl.headless, "run without a window or sound, as fast as the CPU allows")
        .value("--seed", "N", seedInto(cl.seed), "make every random draw of the run reproducible")
        .value("--data-dir", "DIR", pathInto(cl.dataDir),
               "where the settings, events and notifications live (default: your data folder, "
               "~/.local/share/tumblewick)")
        .value("--frames", "N",
               wholeInto<long long>(
                   cl.frames, "a whole number of frames (at most " +
                                  std::to_string(std::numeric_limits<long long>::max()) + ")"),
               "quit after N frames")
        // Plain decimal only, so "inf" or "nan" cannot ask for a run that never ends.
        .value("--seconds", "S", decimalInto(cl.seconds, "a number of seconds like 30 or 2.5"),
               "quit after S seconds (game seconds when headless)")
        .value("--input", "FILE", pathInto(cl.inputFile),
               "play the scripted touches in FILE (see the README)")
        .flag("--autoplay", cl.autoplay, "let the game play itself (steers towards solid bricks)")
        .flag("--bot", cl.bot,
              "let a bot play that sees only the screen and reacts like a person, level after "
              "level")
        .value(
            "--player", "NAME",
            [&cl](const std::string& v) {
                if (findPlayerProfile(v) == nullptr) {
                    return takes("a player: " + playerProfileNames(), v);
                }
                cl.player = v;
                return std::string();
            },
            "the player the bot plays as: new, casual (the default) or skilled, from human "
            "reaction and touch times")
        .value("--skill", "S", skillInto(cl.skill),
               "the bot's skill from 0 (new) to 1 (skilled); 0.5 is casual")
        .value("--trace", "FILE", pathInto(cl.traceFile),
               "write a JSON line per bounce, pickup, lane change, game over")
        .value("--screenshot", "FILE", pathInto(cl.screenshotFile),
               "save the last frame shown as a PNG when quitting")
        .value(
            "--window", "WxH",
            [&cl](const std::string& v) {
                cl.windowSize = parseWindowSize(v);
                return cl.windowSize
                           ? std::string()
                           : takes("a size in pixels like 540x960, each side 64 to 16384", v);
            },
            "open the window at exactly W x H pixels (540x960), not fitted to the screen nor "
            "where it was left last time")
        .value(
            "--ads", "SETTINGS",
            [&cl](const std::string& v) {
                std::string why;
                cl.ads = AdSettings::parse(v, why);
                return cl.ads ? std::string() : quotedExcerpt(v) + ": " + why;
            },
            "how the ads behave, e.g. fill=1,delay=0.5,fail=0,playfail=0")
        .value(
            "--level", "N",
            [&cl](const std::string& v) {
                std::int32_t level = 0;
                if (v == "endless") {
                    cl.level = kAllMissionsWon;
                } else if (parsePlainWhole(v, level) && level >= 1 && level <= kAllMissionsWon) {
                    cl.level = level - 1;
                } else {
                    return takes("a level from 1 to 100 or endless", v);
                }
                return std::string();
            },
            "play mission level N (1 to 100) at once; --level endless plays endless mode "
            "(stores the level, as winning would)")
        .value("--missions", "FILE", pathInto(cl.missionsFile),
               "read the missions from FILE instead of the shipped catalogue")
        .value("--assets", "DIR", pathInto(cl.assetsDir),
               "read the art (DIR/sprites) and the shipped catalogue (DIR/Missions.json) from "
               "DIR instead of the installed ones")
        .value("--opened-from-notification", "ID",
               wholeInto<std::int32_t>(cl.openedFromNotification,
                                       "a notification number (1 or more)", 1),
               "started by a click on notification ID (notify-due does this)")
        .value("--record", "FILE", pathInto(cl.recordFile),
               "write the run to FILE so that --replay plays it again exactly")
        .value("--replay", "FILE", pathInto(cl.replayFile),
               "play a recorded run again, in a window or --headless")
        .flag("--version", cl.version, "print the game's version")
        .flag("--help", cl.help, "show this text (also -h)");
    return t;
}

// One of the commands for testers and support, and its options.
struct ServiceCommand {
    const char* word;
    CommandLine::Command command;
    const char* synopsis;  // after "Usage: tumblewick "
    const char* about;
    const char* exitStatus;
};

const ServiceCommand kServiceCommands[] = {
    {"events", CommandLine::Command::Events, "events [--json] [--since N] [--data-dir DIR]",
     "lists the analytics events queued in the data folder, oldest first: sequence number, "
     "local time, service, name and parameters",
     "0 listed, 1 the data folder or its events cannot be read, 2 a wrong call."},
    {"notifications", CommandLine::Command::Notifications, "notifications [--data-dir DIR]",
     "lists the notifications waiting to be shown, with their fire times and channels",
     "0 listed, 1 the data folder or its notifications cannot be read, 2 a wrong call."},
    {"notify-due", CommandLine::Command::NotifyDue,
     "notify-due [--clock-offset T] [--wait S] [--trace FILE] [--data-dir DIR]",
     "shows on the desktop the notifications that are due and waits for a click on one, which "
     "starts the game",
     "0 all due shown (or none due), 1 one could not be shown or the data folder cannot be "
     "read, 2 a wrong call or a trace file that cannot be made, 3 no notification service "
     "answered (all stay pending)."},
};

OptionTable serviceOptions(CommandLine::Command command, CommandLine& cl) {
    OptionTable t;
    if (command == CommandLine::Command::Events) {
        t.flag("--json", cl.json, "one JSON object per line instead of tab-separated text")
            .value("--since", "N",
                   wholeInto<std::int64_t>(cl.since, "a sequence number (0 or more)", 0),
                   "only the events after sequence number N");
    }
    if (command == CommandLine::Command::NotifyDue) {
        t.value(
             "--clock-offset", "T",
             [&cl](const std::string& v) {
                 return parseDuration(v, cl.clockOffsetSeconds)
                            ? std::string()
                            : takes("a time ahead like 7200, 2h or 3d", v);
             },
             "deliver as if the clock were T later: 7200, 90m, 2h or 3d")
            .value("--wait", "S",
                   decimalInto(cl.waitSeconds, "a number of seconds from 0 to 86400", 0, 86400),
                   "wait up to S seconds (default 300) for a click on a notification")
            .value("--trace", "FILE", pathInto(cl.traceFile),
                   "write a JSON line per notification delivered");
    }
    t.value("--data-dir", "DIR", pathInto(cl.dataDir),
            "the game's data folder (default: ~/.local/share/tumblewick)")
        .flag("--help", cl.help, "show this text (also -h)");
    return t;
}

const ServiceCommand* serviceCommand(CommandLine::Command command) {
    for (const ServiceCommand& c : kServiceCommands) {
        if (c.command == command) {
            return &c;
        }
    }
    return nullptr;
}

// Options that each make sense alone but not together.
std::string conflicts(const CommandLine& cl) {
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
                return std::string("--replay cannot go with ") + name +
                       ": the recording fixes the seed, the level, the settings and the input";
            }
        }
    }
    if ((cl.skill || cl.player) && !cl.bot) {
        return std::string(cl.skill ? "--skill" : "--player") + " is the bot's: it needs --bot";
    }
    if (cl.skill && cl.player) {
        return "--skill and --player both say how the bot plays: give one";
    }
    if (cl.bot && (cl.autoplay || cl.inputFile)) {
        return std::string("--bot plays by itself: it cannot go with ") +
               (cl.autoplay ? "--autoplay" : "--input");
    }
    if (cl.headless && (cl.screenshotFile || cl.windowSize)) {
        return std::string(cl.screenshotFile ? "--screenshot" : "--window") +
               " needs a window: it cannot go with --headless";
    }
    return {};
}

}  // namespace

std::string usageText() {
    CommandLine unused;
    std::string text = "Usage: tumblewick [options]\n" + gameOptions(unused).help() +
                       "Each option at most once, its value after a space; numbers in plain\n"
                       "decimal (42, 2.5).\n"
                       "\n"
                       "Commands for testers and support (each has its own --help):\n";
    for (const ServiceCommand& c : kServiceCommands) {
        // Continued under the command's first option.
        text += "  " +
                wrapped(std::string("tumblewick ") + c.synopsis,
                        std::string_view("  tumblewick ").size() + std::strlen(c.word) + 1) +
                "\n";
    }
    text +=
        "\n"
        "For designers (each has its own --help):\n"
        "  tumblewick check-missions FILE\n"
        "  tumblewick simulate [--levels A-B] [--runs N] [--skill S] [--jobs J]\n"
        "                      [--seed N] [--limit S] [--missions FILE] --out DIR\n"
        "\n"
        "Environment:\n"
        "  TUMBLEWICK_ASSETS   the assets folder when there is no --assets\n"
        "  TUMBLEWICK_RENDERER how the window draws: auto (the default), software or\n"
        "                      accelerated\n"
        "  XDG_DATA_HOME       the data folder is $XDG_DATA_HOME/tumblewick (default\n"
        "                      ~/.local/share/tumblewick)\n"
        "  XDG_CACHE_HOME      kept rasters go in $XDG_CACHE_HOME/tumblewick/raster-cache\n"
        "                      (default ~/.cache/tumblewick/raster-cache)\n"
        "  An empty or relative XDG_ value is ignored.\n"
        "\n"
        "Exit status: 0 done, 1 no window could be opened, 2 nothing was run (a wrong\n"
        "option, a file that cannot be used, no display, no art), 3 the trace or the\n"
        "recording could not be written whole.\n";
    return text;
}

std::string helpText(CommandLine::Command command) {
    const ServiceCommand* c = serviceCommand(command);
    if (c == nullptr) {
        return usageText();
    }
    CommandLine unused;
    return "Usage: " + wrapped(std::string("tumblewick ") + c->synopsis, 7) + "\n  " +
           wrapped(c->about, 2) + "\n" + serviceOptions(command, unused).help() +
           wrapped(std::string("Exit status: ") + c->exitStatus, 0) + "\n";
}

std::string_view serviceCommandWord(const std::vector<std::string>& args) {
    for (const ServiceCommand& c : kServiceCommands) {
        if (!args.empty() && args.front() == c.word) {
            return c.word;
        }
    }
    return {};
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (const ServiceCommand& c : kServiceCommands) {
        if (!args.empty() && args.front() == c.word) {
            cl.command = c.command;
            if (!serviceOptions(c.command, cl).parse({args.begin() + 1, args.end()}, error)) {
                error = std::string(c.word) + ": " + error;
                return std::nullopt;
            }
            return cl;
        }
    }
    if (!gameOptions(cl).parse(args, error)) {
        return std::nullopt;
    }
    if (cl.help || cl.version) {
        return cl;  // asked how to call it: the rest need not make sense together
    }
    error = conflicts(cl);
    if (!error.empty()) {
        return std::nullopt;
    }
    return cl;
}

}  // namespace tw
