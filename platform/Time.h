#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/Culture.h"

namespace tw {

// The clock of the running game. Game time is scaled (slow motion stretches it, a pause
// freezes it); real time is not. The physics step is in game seconds.
//
// The speed (time scale and physics step) and the pause are written only through the
// setters here, so every change can be traced. A pause is a hold on top of the speed, not a
// speed of its own: the end of slow motion does not unpause a paused game, and a resume goes
// back to whatever speed the game had (half speed with its physics step while slow motion
// still runs), never to full speed behind slow motion's back.
class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr float kTargetFrameRate = 60.0f;

    // What the game loop runs at: 0 while paused, otherwise the speed's scale.
    float timeScale() const { return paused_ ? 0.0f : scale_; }
    float speed() const { return scale_; }
    float fixedDeltaTime() const { return fixedStep_; }
    bool paused() const { return paused_; }

    void setTimeScale(float scale) { set(scale, fixedStep_, paused_); }
    void setFixedDeltaTime(float step) { set(scale_, step, paused_); }
    // Both at once, as slow motion and its end need them.
    void setSpeed(float scale, float physicsStep) { set(scale, physicsStep, paused_); }
    void setPaused(bool paused) { set(scale_, fixedStep_, paused); }
    // Told after every change of the scale, the step or the pause.
    void onChange(std::function<void(const Time&)> listener) { listener_ = std::move(listener); }

    // The date and time of day. A headless run keeps its own: it starts at a fixed moment and
    // moves with the simulated real time, so a replayed run shows the same dates.
    using WallClock = std::chrono::system_clock;
    WallClock::time_point now() const {
        if (!simulatedStart_) {
            return WallClock::now();
        }
        return *simulatedStart_ + std::chrono::duration_cast<WallClock::duration>(
                                      std::chrono::duration<double>(realTime_));
    }
    void simulateWallClock(WallClock::time_point start) { simulatedStart_ = start; }
    // How the local date is written: the device's culture, or a recorded run's on its replay.
    Culture culture = Culture::ofEnvironment();

    int targetFrameRate = int(kTargetFrameRate);
    int qualityLevel = 1;  // one level of detail on desktop; kept for the phone port

    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }          // scaled, this frame
    float unscaledDeltaTime() const { return realDelta_; }  // real, this frame
    long long frameCount() const { return frameCount_; }

    // Called once per frame by the loop.
    void advance(float realDelta) {
        realDelta_ = realDelta;
        deltaTime_ = realDelta * timeScale();
        realTime_ += realDelta;
        gameTime_ += deltaTime_;
        ++frameCount_;
    }

    // A frame in which the game does not run (a full-screen ad covers it): real time goes on,
    // game time stands still.
    void advanceFrozen(float realDelta) {
        realDelta_ = realDelta;
        deltaTime_ = 0.0f;
        realTime_ += realDelta;
        ++frameCount_;
    }

private:
    void set(float scale, float step, bool paused) {
        if (scale == scale_ && step == fixedStep_ && paused == paused_) {
            return;
        }
        scale_ = scale;
        fixedStep_ = step;
        paused_ = paused;
        if (listener_) {
            listener_(*this);
        }
    }

    float scale_ = 1.0f;
    float fixedStep_ = kDefaultFixedStep;
    bool paused_ = false;
    std::function<void(const Time&)> listener_;
    std::optional<WallClock::time_point> simulatedStart_;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float realDelta_ = 0.0f;
    long long frameCount_ = 0;
};

}  // namespace tw
