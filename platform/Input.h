#pragma once

#include <string>
#include <vector>

#include "platform/Vec.h"

namespace tw {

// Raw events from the window, in logical pixels, turned into touches by the engine.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Quit,
        FocusLost,
        FocusGained,
        PadDown,  // a game controller's button (or a push of its stick)
        PadUp
    };
    // Left and Right change lanes during play and move the focus elsewhere; Confirm presses
    // the focused button; Next, Previous, Up and Down move the focus; Pause presses pause
    // (or resume).
    enum class Key { None, Left, Right, Back, Confirm, Other, Next, Previous, Up, Down, Pause };
    Kind kind = Kind::Quit;
    int finger = 0;  // 0 for the mouse; touch fingers numbered from 0 in order of arrival
    Vec2 position;   // logical pixels
    Key key = Key::None;
    std::string name;  // the key's or the button's name (KeyNames.h); empty: not traced
};

// A key or gamepad button that went down in this frame, by name, as the trace shows it.
struct NamedPress {
    bool pad = false;
    std::string name;
    bool operator==(const NamedPress&) const = default;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One touch of the current frame. `fingerId` is the finger number; `position` is in screen
// pixels from the top-left of the portrait canvas.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

const char* phaseName(TouchPhase phase);
bool parsePhase(const std::string& text, TouchPhase& out);

// The per-frame touch list. Window events (mouse as finger 0, touch fingers, the Left/Right
// arrow keys, A and D and a pad's left and right as a touch in that half of the screen) and
// scripted touches all arrive here, so a recorded run goes through exactly the path a player's
// fingers take.
class Input {
public:
    using Key = InputEvent::Key;
    Input(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Starts a new frame: ended touches go, the rest become stationary until they move.
    void beginFrame();
    void handle(const InputEvent& event);
    // Adds one entry to this frame's list as it is (scripted touches, tests).
    void inject(const Touch& touch);
    // Builds the list for this frame from held touches and injected ones; called by the loop
    // after all events of the frame have been handled.
    void endEvents();
    void pressBack() { backPressed_ = true; }
    void pressConfirm() { confirmPressed_ = true; }
    // A key or pad button of a recorded frame: everything it did but the lane touch, which
    // the recording holds among the touches.
    void replayPress(const NamedPress& press);
    // The window lost the player's attention (minimised, hidden, another window in front) or
    // got it back in this frame.
    // The last change of a frame wins: a window being mapped reports shown, hidden and shown
    // again at once, which is no reason to pause.
    void loseFocus() {
        focusLost_ = true;
        focusGained_ = false;
    }
    void gainFocus() {
        focusGained_ = true;
        focusLost_ = false;
    }
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }

    // Fingers whose touch began on the UI: the game leaves them alone until they come up.
    void setClaimed(int fingerId, bool claimed);
    bool claimed(int fingerId) const;
    bool claimedThisFrame(int fingerId) const;  // by whatever read the touches first

    const std::vector<Touch>& touches() const { return frame_; }
    int touchCount() const { return int(frame_.size()); }
    const Touch& touch(int index) const { return frame_[std::size_t(index)]; }
    bool backPressed() const { return backPressed_; }
    bool confirmPressed() const { return confirmPressed_; }  // Enter, Space or pad A went down
    bool pausePressed() const { return pausePressed_; }      // the pad's Start went down
    // The focus moves asked for in this frame (Next, Previous, Up, Down, Left, Right), in order.
    const std::vector<Key>& focusMoves() const { return focusMoves_; }
    const std::vector<NamedPress>& namedPresses() const { return named_; }
    // Where a lane key's touch lands: the middle of that half of the screen.
    Vec2 laneKeyPoint(Key side) const;
    // Keys or a pad were used more lately than a pointer: the focus ring shows meanwhile,
    // from screen to screen.
    bool usingKeys() const { return usingKeys_; }
    bool quitRequested() const { return quit_; }

private:
    struct Held {
        int source = 0;        // 0 pointer, 1 left key, 2 right key
        int finger = 0;        // the number the game sees
        int windowFinger = 0;  // the pointer's number from the window, to match its events
        Vec2 position;
        TouchPhase phase = TouchPhase::Began;
        bool endNextFrame = false;  // released in the frame it began: Began is not lost
    };
    void handleKey(const InputEvent& event, bool laneTouches);
    Held* findHeld(int source, int finger);
    int freeFinger() const;

    int width_;
    int height_;
    std::vector<Held> held_;
    std::vector<Touch> frame_;
    bool backPressed_ = false;
    bool confirmPressed_ = false;
    bool pausePressed_ = false;
    bool usingKeys_ = false;
    std::vector<Key> focusMoves_;
    std::vector<NamedPress> named_;
    bool focusLost_ = false;
    bool focusGained_ = false;
    std::vector<int> claimed_;
    std::vector<int> claimedThisFrame_;
    bool quit_ = false;
    std::vector<Touch> injected_;
};

}  // namespace tw
