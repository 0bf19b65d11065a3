#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "platform/Input.h"

namespace tw {

// Turns SDL's queued events into the game's input events: the left mouse button is pointer
// 0, touch fingers get the lowest free number while down, keys map to the game's keys, and
// closing the window quits.
class SdlInput {
public:
    SdlInput(int logicalWidth, int logicalHeight);

    // Drains SDL's queue, appending to `out`. True when the renderer lost its textures.
    [[nodiscard]] bool poll(std::vector<InputEvent>& out);

private:
    Vec2 fingerPosition(const SDL_TouchFingerEvent& finger) const;
    int claimFingerNumber(SDL_FingerID id);  // the lowest number no finger down holds

    const int logicalW_;
    const int logicalH_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace tw
