#include "platform/Input.h"

#include <algorithm>

#include "platform/KeyNames.h"

namespace tw {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "?";
}

bool parsePhase(const std::string& text, TouchPhase& out) {
    for (auto p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                   TouchPhase::Canceled}) {
        if (text == phaseName(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

void Input::beginFrame() {
    // A claim lasts until the finger comes up.
    for (const Touch& t : frame_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            setClaimed(t.fingerId, false);
        }
    }
    std::erase_if(held_, [](const Held& h) {
        return h.phase == TouchPhase::Ended || h.phase == TouchPhase::Canceled;
    });
    for (auto& h : held_) {
        h.phase = h.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    frame_.clear();
    injected_.clear();
    backPressed_ = false;
    confirmPressed_ = false;
    pausePressed_ = false;
    focusMoves_.clear();
    named_.clear();
    focusLost_ = false;
    focusGained_ = false;
    claimedThisFrame_.clear();
}

void Input::setClaimed(int fingerId, bool claimed) {
    std::erase(claimed_, fingerId);
    if (claimed) {
        claimed_.push_back(fingerId);
        claimedThisFrame_.push_back(fingerId);
    }
}

bool Input::claimedThisFrame(int fingerId) const {
    return std::find(claimedThisFrame_.begin(), claimedThisFrame_.end(), fingerId) !=
           claimedThisFrame_.end();
}

bool Input::claimed(int fingerId) const {
    return std::find(claimed_.begin(), claimed_.end(), fingerId) != claimed_.end();
}

Input::Held* Input::findHeld(int source, int finger) {
    for (auto& h : held_) {
        if (h.source == source && (source != 0 || h.windowFinger == finger) &&
            h.phase != TouchPhase::Ended) {
            return &h;
        }
    }
    return nullptr;
}

int Input::freeFinger() const {
    int f = 0;
    while (std::any_of(held_.begin(), held_.end(), [f](const Held& h) { return h.finger == f; })) {
        ++f;
    }
    return f;
}

void Input::handle(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::Quit:
            quit_ = true;
            return;
        case Kind::FocusLost:
            loseFocus();
            return;
        case Kind::FocusGained:
            gainFocus();
            return;
        case Kind::PointerDown: {
            usingKeys_ = false;
            if (findHeld(0, event.finger) != nullptr) {
                return;
            }
            // A key held as a touch may already use this number: finger numbers stay unique.
            const bool taken = std::any_of(held_.begin(), held_.end(),
                                           [&](const Held& h) { return h.finger == event.finger; });
            held_.push_back({0, taken ? freeFinger() : event.finger, event.finger, event.position,
                             TouchPhase::Began});
            return;
        }
        case Kind::PointerMove: {
            if (Held* h = findHeld(0, event.finger)) {
                h->position = event.position;
                if (h->phase == TouchPhase::Stationary) {
                    h->phase = TouchPhase::Moved;
                }
            }
            return;
        }
        case Kind::PointerUp: {
            if (Held* h = findHeld(0, event.finger)) {
                h->position = event.position;
                if (h->phase == TouchPhase::Began) {
                    h->endNextFrame = true;
                } else {
                    h->phase = TouchPhase::Ended;
                }
            }
            return;
        }
        case Kind::KeyDown:
        case Kind::KeyUp:
        case Kind::PadDown:
        case Kind::PadUp:
            handleKey(event, true);
            return;
    }
}

Vec2 Input::laneKeyPoint(Key side) const {
    const float x = side == Key::Left ? float(width_) * 0.25f : float(width_) * 0.75f;
    return {x, float(height_) * 0.5f};
}

void Input::replayPress(const NamedPress& press) {
    const auto named = press.pad ? padButtonNamed(press.name) : keyNamed(press.name);
    InputEvent event{.kind = press.pad ? InputEvent::Kind::PadDown : InputEvent::Kind::KeyDown,
                     .key = named ? named->key : Key::Other,
                     .name = press.name};
    handleKey(event, false);
}

void Input::handleKey(const InputEvent& event, bool laneTouches) {
    using Kind = InputEvent::Kind;
    const bool down = event.kind == Kind::KeyDown || event.kind == Kind::PadDown;
    if (down) {
        usingKeys_ = true;
        if (!event.name.empty()) {
            named_.push_back({event.kind == Kind::PadDown, event.name});
        }
    }
    switch (event.key) {
        case Key::Back:
        case Key::Confirm:
        case Key::Pause:
            if (down) {
                (event.key == Key::Back      ? backPressed_
                 : event.key == Key::Confirm ? confirmPressed_
                                             : pausePressed_) = true;
            }
            return;
        case Key::Next:
        case Key::Previous:
        case Key::Up:
        case Key::Down:
            if (down) {
                focusMoves_.push_back(event.key);
            }
            return;
        case Key::Left:
        case Key::Right:
            break;
        case Key::None:
        case Key::Other:
            return;
    }
    if (down) {
        focusMoves_.push_back(event.key);
    }
    if (!laneTouches) {
        return;
    }
    const int source = event.key == Key::Left ? 1 : 2;
    Held* h = findHeld(source, 0);
    if (down && h == nullptr) {
        // A key press is a touch in the middle of that half of the screen.
        held_.push_back({source, freeFinger(), 0, laneKeyPoint(event.key), TouchPhase::Began});
    } else if (!down && h != nullptr) {
        if (h->phase == TouchPhase::Began) {
            h->endNextFrame = true;
        } else {
            h->phase = TouchPhase::Ended;
        }
    }
}

void Input::inject(const Touch& touch) {
    injected_.push_back(touch);
}

void Input::endEvents() {
    frame_.clear();
    for (const auto& h : held_) {
        frame_.push_back({h.finger, h.phase, h.position});
    }
    std::stable_sort(frame_.begin(), frame_.end(),
                     [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    frame_.insert(frame_.end(), injected_.begin(), injected_.end());
}

}  // namespace tw
