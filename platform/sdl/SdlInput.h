#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/Input.h"

namespace tw {

// Turns SDL's queued events into the game's input events: the left mouse button is pointer
// 0, touch fingers get the lowest free number while down, keys map to the game's keys by
// name, game controllers are opened as they are plugged in and their buttons and left stick
// map to the game's keys too, and closing the window quits.
class SdlInput {
public:
    SdlInput(int logicalWidth, int logicalHeight);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // How far the stick must lean (of 32767) for a push, and back inside which it is at rest
    // again: one lane per push, however long it is held.
    static constexpr int kStickPush = 16000;
    static constexpr int kStickRest = 8000;

    // Drains SDL's queue, appending to `out`. True when the renderer lost its textures.
    [[nodiscard]] bool poll(std::vector<InputEvent>& out);

private:
    struct CloseController {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, CloseController> controller;
        int stick[2] = {0, 0};  // the left stick's push on x and y: -1, 0 or 1
    };
    void openController(int deviceIndex);
    void padButton(SDL_GameControllerButton button, bool down, std::vector<InputEvent>& out);
    void stickAxis(Pad& pad, int axis, int value, std::vector<InputEvent>& out);
    Vec2 fingerPosition(const SDL_TouchFingerEvent& finger) const;
    int claimFingerNumber(SDL_FingerID id);  // the lowest number no finger down holds

    const int logicalW_;
    const int logicalH_;
    std::map<SDL_FingerID, int> fingers_;
    bool controllersUp_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace tw
