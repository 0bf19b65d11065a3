// Headless frames per second of an endless run played by the autopilot: owls, berries and
// power-ups all in play once the run passes bounce 26.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/App.h"
#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "shared/Levels.h"

namespace {

void BM_HeadlessEndlessRun(benchmark::State& state) {
    std::ostringstream diag;
    tw::SettingsStore store({}, diag);
    tw::SilentAudioOut audio;
    tw::Engine engine(store, audio, 7, diag);
    tw::Autopilot pilot;
    engine.setTouchSource([&pilot](tw::Engine& e) { pilot.beforeFrame(e); });
    tw::registerGameScenes(engine);
    store.write(tw::keys::kCurrentLevel, tw::kAllMissionsWon);  // the menu's play is endless
    tw::startGame(engine);
    // Play into the part of the run with both owls before measuring.
    for (int i = 0; i < 60 * 40; ++i) {
        engine.frame(1.0f / 60.0f);
    }
    long long frames = 0;
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    const tw::GameObject* player = engine.scene()->find("TestBall");
    state.counters["bounce"] =
        player != nullptr ? double(player->getComponent<tw::TestBall>()->brickBounce) : -1.0;
}
BENCHMARK(BM_HeadlessEndlessRun)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
