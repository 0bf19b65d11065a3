#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace tw {

class UiButton;
class UiPanel;
struct Vec2;

// Routes the frame's touches to the screen-space UI before the game sees them. A touch that
// begins on a responsive button or on a shown panel belongs to the UI for as long as that
// finger is down, so a tap on pause never moves the bird a lane. Presses act on release, all
// together after the touches were read, so an action that hides or shows panels cannot
// change how the rest of the frame's touches are routed.
//
// The keyboard and the pad reach the same buttons through a focus: Tab, Shift+Tab and the
// arrow keys move it between the buttons that a tap could press now, Enter, Space and pad A
// press the focused one, and Start presses the pause (or resume) button.
class UiSystem {
public:
    void add(UiButton& button);
    void add(UiPanel& panel);

    // Reads this frame's touches (and the keys), claims the UI's fingers in `input` and
    // runs the presses. Returns the buttons pressed, in the order their actions ran.
    const std::vector<UiButton*>& route(Input& input);

    // The topmost visible responsive button or panel at a canvas point, or nothing.
    struct Hit {
        UiButton* button = nullptr;
        UiPanel* panel = nullptr;
        explicit operator bool() const { return button != nullptr || panel != nullptr; }
    };
    Hit hitTest(Vec2 point) const;

    // In a scene where Left and Right steer the bird they move the focus only while the UI
    // takes their touch (a panel is up); elsewhere they always move it.
    void setLaneKeysSteer(bool steer) { laneKeysSteer_ = steer; }
    // The focused button: the one the keys moved to while a tap could still press it, else
    // where the screen's focus starts (the default button of the topmost panel that has one,
    // else the topmost button marked focusFirst). Nothing while no such button is shown.
    UiButton* focused() const;
    bool focusMoved() const { return focusMoved_; }  // by a key in the last route
    // Moves the panels' coming in and going out on by a frame of real time; returns those
    // that appeared (true) or were hidden (false) in this frame.
    std::vector<std::pair<UiPanel*, bool>> comeIn(float realDelta);

private:
    using Key = InputEvent::Key;
    static bool laneKeyTouch(const Input& input, const Touch& touch);
    bool focusable(const UiButton& button) const;
    UiButton* startingFocus() const;
    UiButton* moveFocus(UiButton* from, Key move) const;
    void readKeys(const Input& input);

    struct Entry {
        UiButton* button;
        UiPanel* panel;
        std::uint32_t order;
    };
    UiButton* heldBy(int finger) const;
    UiPanel* topDefaultPanel() const;

    std::vector<Entry> entries_;  // registration order
    std::vector<UiButton*> pressed_;
    UiButton* focus_ = nullptr;
    bool focusMoved_ = false;
    bool laneKeysSteer_ = false;
};

}  // namespace tw
