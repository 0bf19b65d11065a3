#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/OptionTable.h"
#include "platform/WindowPlacement.h"
#include "platform/local/LocalAdService.h"
#include "shared/Levels.h"

namespace tw {

// What the player asked for on the command line.
struct CommandLine {
    // Playing, or one of the commands for testers and support that look at the stored
    // analytics events and notifications.
    enum class Command { Play, Events, Notifications, NotifyDue };
    Command command = Command::Play;
    bool headless = false;
    bool help = false;
    bool version = false;
    bool autoplay = false;
    bool bot = false;
    std::optional<double> skill;        // the bot's, 0 to 1
    std::optional<std::string> player;  // the bot's profile: new, casual or skilled
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> inputFile;
    std::optional<std::filesystem::path> traceFile;
    std::optional<std::filesystem::path> screenshotFile;
    std::optional<AdSettings> ads;
    std::optional<std::int32_t> level;  // as stored: level N is N - 1; endless play is 100
    std::optional<std::filesystem::path> missionsFile;
    std::optional<std::filesystem::path> assetsDir;      // the art and the shipped catalogue
    std::optional<std::int32_t> openedFromNotification;  // the notification that started us
    // `events`:
    bool json = false;
    std::int64_t since = 0;  // only events with a higher sequence number
    // `notify-due`:
    std::int64_t clockOffsetSeconds = 0;  // deliver as if the clock were this much later
    double waitSeconds = 300;             // how long shown notifications wait for a click
    std::optional<std::filesystem::path> recordFile;
    std::optional<std::filesystem::path> replayFile;
    std::optional<ScreenRect> windowSize;  // --window: exactly this size, nothing remembered
};


// Parses the arguments (without the program name). On a wrong option or value returns
// nothing and puts a message naming it in `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The game's --help.
std::string usageText();
// The --help of `command`: the game's, or that of one of the commands for testers.
std::string helpText(CommandLine::Command command);
// The command for testers the arguments start with ("events"); empty for playing. A wrong
// call of it points to its own --help.
std::string_view serviceCommandWord(const std::vector<std::string>& args);

// The values the game and `simulate` share, read the same way by both.
template <class Slot>
OptionTable::Taker seedInto(Slot& slot) {
    return wholeInto<std::uint64_t>(
        slot,
        "a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()));
}
template <class Slot>
OptionTable::Taker skillInto(Slot& slot) {
    return decimalInto(slot, "a skill from 0 to 1 like 0.7", 0, 1);
}

}  // namespace tw
