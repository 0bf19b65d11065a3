#pragma once

namespace tw {

// The clock of the running game. Game time is scaled (slow motion stretches it, 0 freezes
// it); real time is not. The physics step is in game seconds.
class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr float kTargetFrameRate = 60.0f;

    float timeScale = 1.0f;
    float fixedDeltaTime = kDefaultFixedStep;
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
        deltaTime_ = realDelta * timeScale;
        realTime_ += realDelta;
        gameTime_ += deltaTime_;
        ++frameCount_;
    }

private:
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float realDelta_ = 0.0f;
    long long frameCount_ = 0;
};

}  // namespace tw
