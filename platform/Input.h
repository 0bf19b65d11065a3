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
        FocusGained
    };
    enum class Key { None, Left, Right, Back, Confirm, Other };
    Kind kind = Kind::Quit;
    int finger = 0;  // 0 for the mouse; touch fingers numbered from 0 in order of arrival
    Vec2 position;   // logical pixels
    Key key = Key::None;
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
// arrow keys as a touch in that half of the screen) and scripted touches all arrive here, so
// a recorded run goes through exactly the path a player's fingers take.
class Input {
public:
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
    bool confirmPressed() const { return confirmPressed_; }  // Enter or Space went down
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
    Held* findHeld(int source, int finger);
    int freeFinger() const;

    int width_;
    int height_;
    std::vector<Held> held_;
    std::vector<Touch> frame_;
    bool backPressed_ = false;
    bool confirmPressed_ = false;
    bool focusLost_ = false;
    bool focusGained_ = false;
    std::vector<int> claimed_;
    std::vector<int> claimedThisFrame_;
    bool quit_ = false;
    std::vector<Touch> injected_;
};

}  // namespace tw
