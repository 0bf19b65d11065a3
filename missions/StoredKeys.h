#pragma once

#include <cstdint>
#include <limits>

namespace tw {

// The five stored settings the game keeps between launches.
namespace keys {
inline constexpr const char* kMissionMode = "Mission_Mode";  // 0 endless, 1 mission mode
inline constexpr const char* kCurrentLevel =
    "Current_Level";  // 0-based mission index; 100 = all won
inline constexpr const char* kHighScore = "HighScore";
inline constexpr const char* kForcedAdCounter = "Forced_Ad_Counter";
inline constexpr const char* kVolume = "Volume";  // 0 sound on, 1 muted
}  // namespace keys

// A stored value plus one (the level shown for a stored index, the next level, one more
// retry). Stored values are not trusted: at the top of the 32-bit range it stays where it is
// rather than wrapping round.
inline constexpr std::int32_t plusOneHeld(std::int32_t stored) {
    return stored == std::numeric_limits<std::int32_t>::max() ? stored : stored + 1;
}

inline constexpr int kEndlessMode = 0;
inline constexpr int kMissionModeOn = 1;

}  // namespace tw
