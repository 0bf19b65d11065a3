#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tw {

class Input;
class UiButton;
class UiPanel;
struct Vec2;

// Routes the frame's touches to the screen-space UI before the game sees them. A touch that
// begins on a responsive button or on a shown panel belongs to the UI for as long as that
// finger is down, so a tap on pause never moves the bird a lane. Presses act on release, all
// together after the touches were read, so an action that hides or shows panels cannot
// change how the rest of the frame's touches are routed.
class UiSystem {
public:
    void add(UiButton& button);
    void add(UiPanel& panel);

    // Reads this frame's touches (and the confirm key), claims the UI's fingers in `input` and
    // runs the presses. Returns the buttons pressed, in the order their actions ran.
    const std::vector<UiButton*>& route(Input& input);

    // The topmost visible responsive button or panel at a canvas point, or nothing.
    struct Hit {
        UiButton* button = nullptr;
        UiPanel* panel = nullptr;
        explicit operator bool() const { return button != nullptr || panel != nullptr; }
    };
    Hit hitTest(Vec2 point) const;

    // Moves the panels' coming in and going out on by a frame of real time; returns those
    // that appeared (true) or were hidden (false) in this frame.
    std::vector<std::pair<UiPanel*, bool>> comeIn(float realDelta);

private:
    struct Entry {
        UiButton* button;
        UiPanel* panel;
        std::uint32_t order;
    };
    UiButton* heldBy(int finger) const;
    UiPanel* topDefaultPanel() const;

    std::vector<Entry> entries_;  // registration order
    std::vector<UiButton*> pressed_;
};

}  // namespace tw
