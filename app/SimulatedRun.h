#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Vec.h"
#include "scenes/GameScene.h"

namespace tw {

// Follows a run through its trace lines: when each bounce came, how and when it ended.
struct RunWatch {
    long long frame = 0;                  // the frame being played, set by the run
    std::vector<long long> bounceFrames;  // the frame of each completed bounce, in order
    std::string gameOver;                 // the cause of the fall, once it fell
    long long gameOverFrame = -1;
    std::optional<bool> won;  // the mission's end: won, or lost (a fall or the timer)

    int bounces() const { return int(bounceFrames.size()); }
    void read(std::string_view line);
};

// A touch as the run took it: in which frame, down or up, where on the canvas.
struct RecordedTouch {
    long long frame = 0;
    bool down = true;
    Vec2 at;
    bool operator==(const RecordedTouch&) const = default;
};

// One level played headless from its start, frame by frame: a fresh engine with an in-memory
// store set to that level and the game scene loaded. The touches come from whatever source
// is set; the run is the same for the same seed and the same touches.
class SimulatedRun {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    SimulatedRun(GameSceneOptions options, int level, std::uint64_t seed);
    SimulatedRun(const SimulatedRun&) = delete;
    SimulatedRun& operator=(const SimulatedRun&) = delete;

    Engine& engine() { return engine_; }
    const RunWatch& watch() const { return watch_; }
    long long frames() const { return watch_.frame; }  // frames played so far
    // Plays one frame; the touch source adds its touches first.
    void frame();
    // Over: the mission won or lost.
    bool over() const { return watch_.won.has_value(); }
    // The lane the bird is drawn in, or none while it is hidden.
    std::optional<int> birdLane();

private:
    std::ostringstream diag_;
    SettingsStore store_;
    SilentAudioOut audio_;
    Engine engine_;
    RunWatch watch_;
};

}  // namespace tw
