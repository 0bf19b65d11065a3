#pragma once

#include <array>
#include <string>
#include <vector>

namespace tw {

class Engine;
class GameObject;
class Scene;
class TestBall;
class UiButton;

// Plays the game by itself through the touch list, as a player would: it steers the
// character towards the nearest solid brick and away from an owl's warning, taps through an
// introduction page, presses retry (or next level) once the end screen offers it, and closes
// a full-screen ad when it can be closed, so a long run is many runs. It is the test driver
// (the headless --autoplay runs, the benchmarks and long scenario tests): it reads the
// scene's objects and the player's fields directly and reacts without delay. The bot that
// plays as a person would, from the screen alone, is Bot.
class Autopilot {
public:
    // Adds at most one touch to the frame's touches; hand it to Engine::setTouchSource.
    void beforeFrame(Engine& engine);
    int taps() const { return taps_; }
    int presses() const { return presses_; }

private:
    // What it looks at, found once per scene rather than by name every frame.
    struct View {
        long long load = -1;  // the engine's scene load it was taken from
        TestBall* ball = nullptr;
        std::array<const GameObject*, 9> bricks{};
        std::array<const GameObject*, 2> signals{};
        std::array<const GameObject*, 2> owls{};
        std::vector<UiButton*> toPress;  // in order of preference
    };
    void look(Scene& scene);
    bool pressButton(Engine& engine);
    int owlDanger(int lane) const;

    View view_;
    static constexpr int kReactionFrames = 20;  // a third of a second before a press
    UiButton* holding_ = nullptr;               // pressed last frame, released this one
    UiButton* waiting_ = nullptr;               // up and answering, not yet pressed
    int waitedFrames_ = 0;
    bool holdingClose_ = false;  // the same, for a full-screen ad's close control
    int taps_ = 0;
    int presses_ = 0;
};

}  // namespace tw
