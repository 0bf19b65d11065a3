#pragma once

#include <cstdint>

// What a level number means, in one place for every folder that asks.
namespace tw {

// The catalogue's missions, levels 1 to 100 (stored 0 to 99); the record after them is read
// in endless play.
inline constexpr std::int32_t kMissionCount = 100;
// The stored level every mission won leaves behind: the menu then offers endless play.
inline constexpr std::int32_t kAllMissionsWon = kMissionCount;

// The level as the player sees it: the stored index + 1, worked out wide because a stored
// value is not trusted (a hand edit may hold the largest 32-bit number).
constexpr std::int64_t shownLevel(std::int32_t stored) {
    return std::int64_t(stored) + 1;
}

}  // namespace tw
