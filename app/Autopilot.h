#pragma once

namespace tw {

class Engine;

// Plays the game by itself through the touch list, as a player would: it steers the
// character towards the nearest solid brick and away from an owl's warning. Used by the
// headless --autoplay runs, the benchmarks and long scenario tests.
class Autopilot {
public:
    // Adds at most one tap to the frame's touches; hand it to Engine::setTouchSource.
    void beforeFrame(Engine& engine);
    int taps() const { return taps_; }

private:
    int taps_ = 0;
};

}  // namespace tw
