#include "platform/sdl/SdlInput.h"

#include <optional>
#include <set>
#include <string>

#include "platform/KeyNames.h"

namespace tw {

namespace {

// The game's name of a key: SDL's, with Shift+Tab for going back and the keypad's Enter and
// the Android back key folded into Return and Escape. Empty for a key the game ignores, and
// for Alt+Enter, which belongs to the window.
std::string keyName(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_TAB:
            return (key.mod & KMOD_SHIFT) != 0 ? "Shift+Tab" : "Tab";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return (key.mod & KMOD_ALT) != 0 ? "" : "Return";
        case SDLK_AC_BACK:
            return "Escape";
        default: {
            const auto known = keyNamed(SDL_GetKeyName(key.sym));
            return known ? known->name : "";
        }
    }
}

const char* padButtonName(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "a";
        case SDL_CONTROLLER_BUTTON_B:
            return "b";
        case SDL_CONTROLLER_BUTTON_START:
            return "start";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "dpad_left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "dpad_right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "dpad_up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "dpad_down";
        default:
            return nullptr;
    }
}

InputEvent named(InputEvent::Kind kind, const std::optional<NamedKey>& key) {
    InputEvent e;
    e.kind = kind;
    e.key = key ? key->key : InputEvent::Key::Other;
    const bool down = kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::PadDown;
    if (key && down) {
        e.name = key->name;  // traced when it goes down
    }
    return e;
}

}  // namespace

SdlInput::SdlInput(int logicalWidth, int logicalHeight)
    : logicalW_(logicalWidth), logicalH_(logicalHeight) {
    // Controllers already plugged in are announced as added by the first poll.
    controllersUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInput::~SdlInput() {
    pads_.clear();  // closed before their subsystem goes
    if (controllersUp_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlInput::openController(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    Pad pad;
    pad.controller.reset(c);
    pads_.insert_or_assign(id, std::move(pad));
}

void SdlInput::padButton(SDL_GameControllerButton button, bool down, std::vector<InputEvent>& out) {
    const char* name = padButtonName(button);
    if (name == nullptr) {
        return;
    }
    out.push_back(
        named(down ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp, padButtonNamed(name)));
}

void SdlInput::stickAxis(Pad& pad, int axis, int value, std::vector<InputEvent>& out) {
    int& push = pad.stick[axis];
    const char* const names[2][2] = {{"stick_left", "stick_right"}, {"stick_up", "stick_down"}};
    const int now = value >= kStickPush ? 1 : value <= -kStickPush ? -1 : push;
    const int settled = (value > -kStickRest && value < kStickRest) ? 0 : now;
    if (settled == push) {
        return;
    }
    if (push != 0) {
        out.push_back(
            named(InputEvent::Kind::PadUp, padButtonNamed(names[axis][push > 0 ? 1 : 0])));
    }
    if (settled != 0) {
        out.push_back(
            named(InputEvent::Kind::PadDown, padButtonNamed(names[axis][settled > 0 ? 1 : 0])));
    }
    push = settled;
}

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
                    const std::string name = keyName(e.key.keysym);
                    out.push_back(named(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp,
                                        name.empty() ? std::nullopt : keyNamed(name)));
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                openController(e.cdevice.which);  // a device index here
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                // An instance id here. A stick or D-pad held aside when it went is let go.
                const auto it = pads_.find(e.cdevice.which);
                if (it != pads_.end()) {
                    stickAxis(it->second, 0, 0, out);
                    stickAxis(it->second, 1, 0, out);
                    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, out);
                    padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, out);
                    pads_.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (pads_.contains(e.cbutton.which)) {
                    padButton(SDL_GameControllerButton(e.cbutton.button),
                              e.type == SDL_CONTROLLERBUTTONDOWN, out);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const auto it = pads_.find(e.caxis.which);
                if (it != pads_.end() && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                                          e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    stickAxis(it->second, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1,
                              e.caxis.value, out);
                }
                break;
            }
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
