#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalAdService.h"

namespace tw {

// What the player asked for on the command line.
struct CommandLine {
    // Playing, or one of the commands for testers and support that look at the stored
    // analytics events and notifications.
    enum class Command { Play, Events, Notifications, NotifyDue };
    Command command = Command::Play;
    bool headless = false;
    bool help = false;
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
};

inline constexpr std::int32_t kEndlessLevel = 100;  // the stored level once every mission is won

// Parses the arguments (without the program name). On a wrong option or value returns
// nothing and puts a message naming it in `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

const char* usageText();

}  // namespace tw
