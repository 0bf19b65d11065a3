#pragma once

#include <array>

namespace tw {

// The buttons that carry play on from one screen to the next, as a player presses them: a
// mission's briefing, the introduction pages, the next level, play again. Whoever plays by
// itself presses these, plus its own way in from the menu.
inline constexpr std::array<const char*, 9> kPlayOnButtons = {
    "InGame_Play_Button", "Tap_To_Play_1", "Tap_To_Play_2",       "Tap_To_Play_3", "Tap_To_Play_4",
    "Tap_To_Play_5",      "Tap_To_Play_6", "Mission_Next_Button", "Retry_Button"};

}  // namespace tw
