#include "platform/SdlInput.h"

#include <set>

namespace tw {

namespace {

InputEvent::Key mapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            return InputEvent::Key::Left;
        case SDLK_RIGHT:
        case SDLK_d:
            return InputEvent::Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return InputEvent::Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return InputEvent::Key::Confirm;
        default:
            return InputEvent::Key::Other;
    }
}

}  // namespace

SdlInput::SdlInput(int logicalWidth, int logicalHeight)
    : logicalW_(logicalWidth), logicalH_(logicalHeight) {}

Vec2 SdlInput::fingerPosition(const SDL_TouchFingerEvent& finger) const {
    // SDL's logical-size event filter has already made these relative to the letterboxed
    // canvas, so only the scale to logical pixels is left.
    return Vec2{finger.x * static_cast<float>(logicalW_), finger.y * static_cast<float>(logicalH_)};
}

int SdlInput::claimFingerNumber(SDL_FingerID id) {
    int number = 0;
    std::set<int> used;
    for (const auto& [held, n] : fingers_) {
        used.insert(n);
    }
    while (used.contains(number)) {
        ++number;
    }
    fingers_.emplace(id, number);
    return number;
}

bool SdlInput::poll(std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    bool texturesLost = false;
    bool quitQueued = false;  // closing the last window also sends SDL_QUIT: report it once
    const auto quit = [&] {
        if (!quitQueued) {
            out.push_back(InputEvent{});  // Quit is the default kind
            quitQueued = true;
        }
    };

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quit();
                        break;
                    // Minimised, hidden or another window in front: the player has looked
                    // away, as a phone app goes to the background.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        out.push_back(InputEvent{.kind = Kind::FocusLost});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        out.push_back(InputEvent{.kind = Kind::FocusGained});
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    out.push_back(InputEvent{
                        .kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                        .finger = 0,
                        .position = {static_cast<float>(e.button.x),
                                     static_cast<float>(e.button.y)}});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
                    out.push_back(InputEvent{.kind = Kind::PointerMove,
                                             .finger = 0,
                                             .position = {static_cast<float>(e.motion.x),
                                                          static_cast<float>(e.motion.y)}});
                }
                break;
            case SDL_FINGERDOWN:
                if (fingers_.contains(e.tfinger.fingerId)) {
                    break;  // a repeated down for a finger we track: keep its number
                }
                out.push_back(InputEvent{.kind = Kind::PointerDown,
                                         .finger = claimFingerNumber(e.tfinger.fingerId),
                                         .position = fingerPosition(e.tfinger)});
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto it = fingers_.find(e.tfinger.fingerId);
                if (it == fingers_.end()) {
                    break;  // went down before we were listening
                }
                const bool up = e.type == SDL_FINGERUP;
                out.push_back(InputEvent{.kind = up ? Kind::PointerUp : Kind::PointerMove,
                                         .finger = it->second,
                                         .position = fingerPosition(e.tfinger)});
                if (up) {
                    fingers_.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat == 0) {
                    InputEvent key;
                    key.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                    key.key = mapKey(e.key.keysym.sym);
                    out.push_back(key);
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                // Textures may be gone with the device; they are rebuilt on demand.
                texturesLost = true;
                break;
            default:
                break;
        }
    }
    return texturesLost;
}

}  // namespace tw
