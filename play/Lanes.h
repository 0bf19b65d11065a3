#pragma once

#include <cstdint>

namespace tw {

// Nine lanes, 0 to 8; lane n lies at x = n - 4.
inline constexpr int kLaneCount = 9;
inline constexpr int kCentreLane = 4;
inline constexpr float laneX(int lane) {
    return float(lane - kCentreLane);
}

// The lane range for a row width: 3 -> 3..5, 5 -> 2..6, 7 -> 1..7, 9 -> 0..8.
struct LaneRange {
    std::int32_t left = 0;
    std::int32_t right = 0;
};
inline constexpr bool laneRangeForWidth(int width, LaneRange& out) {
    switch (width) {
        case 3:
            out = {3, 5};
            return true;
        case 5:
            out = {2, 6};
            return true;
        case 7:
            out = {1, 7};
            return true;
        case 9:
            out = {0, 8};
            return true;
        default:
            return false;
    }
}

}  // namespace tw
