#include "app/SimulatedRun.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {

void RunWatch::read(std::string_view line) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) {
        return;
    }
    const std::string event = j.value("event", "");
    if (event == "bounce" && j.value("bounce", 0) > bounces()) {
        bounceFrames.push_back(frame);
    }
    if (event == "game_over" && gameOver.empty()) {
        gameOver = j.value("what", "");
        gameOverFrame = frame;
    }
    if (event == "mission" && !won) {
        won = j.value("what", "") == "won";
    }
}

SimulatedRun::SimulatedRun(GameSceneOptions options, int level, std::uint64_t seed)
    : store_({}, diag_), engine_(store_, audio_, seed, diag_) {  // with a sound bank of its own
    engine_.time().simulateWallClock(Time::WallClock::from_time_t(1767225600));
    engine_.trace().watch([this](std::string_view line) { watch_.read(line); });
    registerGameScenes(engine_, std::move(options));
    store_.write(keys::kCurrentLevel, level - 1);
    store_.write(keys::kMissionMode, kMissionModeOn);
    engine_.loadScene(kGameSceneName);
}

void SimulatedRun::frame() {
    engine_.frame(kFrameSeconds);
    ++watch_.frame;
}

std::optional<int> SimulatedRun::birdLane() {
    Scene* scene = engine_.scene();
    const GameObject* bird = scene != nullptr ? scene->findAny("TestBall") : nullptr;
    if (bird == nullptr || !bird->activeInHierarchy()) {
        return std::nullopt;
    }
    return int(std::lround(bird->position().x)) + 4;
}

}  // namespace tw
