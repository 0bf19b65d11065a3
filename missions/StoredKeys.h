#pragma once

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

inline constexpr int kEndlessMode = 0;
inline constexpr int kMissionModeOn = 1;

}  // namespace tw
