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
    bool headless = false;
    bool help = false;
    bool autoplay = false;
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
