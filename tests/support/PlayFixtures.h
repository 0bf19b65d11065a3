#pragma once

#include <cmath>
#include <cstdint>
#include <map>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "play/Brick.h"
#include "scenes/GameScene.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayScenario.h"

namespace tw::test {

// Seeds that make the next draw of range(0, bound) come out as r, for every r below bound:
// reseeding the run's generator with seedForDraw[r] just before an operation lets a test walk
// every outcome of that operation's draw in turn.
inline std::map<std::int32_t, std::uint64_t> seedsForFirstDraw(std::int32_t bound) {
    std::map<std::int32_t, std::uint64_t> seeds;
    for (std::uint64_t seed = 1; std::int32_t(seeds.size()) < bound && seed < 100000; ++seed) {
        seeds.try_emplace(Random(seed).range(0, bound), seed);
    }
    return seeds;
}

// Shows the solid face of every brick under the player before each frame, so the player
// survives whatever faces the row rolls and a test can watch something else over many
// bounces while the player stays in its lane.
inline void keepPlayerOnSolidBricks(GameHarness& game) {
    game.touchSource = [&game](Engine&) {
        const float x = game.parts.player->position().x;
        for (GameObject* brick : game.parts.bricks) {
            if (brick->activeInHierarchy() && std::fabs(brick->position().x - x) < 0.5f) {
                brick->getComponent<Brick>()->Bonus_Round_Brick();
            }
        }
    };
}

// The mission configuration of a three-brick row that never widens, with the given changes.
inline MissionFields narrowMission() {
    MissionFields m;
    m.mission_name = "Collect Berries";
    m.mission_target = 1000;
    m.brick_start_count = 3;
    m.brick_end_count = 3;
    return m;
}

}  // namespace tw::test
