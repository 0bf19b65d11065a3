// The per-bounce sequence through the real scene: the autopilot plays, and every completed
// bounce is checked as it happens.
#include <gtest/gtest.h>

#include <functional>

#include "app/Autopilot.h"
#include "platform/Camera.h"
#include "play/GameManager.h"
#include "play/SwappingCollider.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

float cameraSize(const GameSceneParts& parts) {
    return parts.camera->getComponent<Camera>()->orthographicSize;
}

struct Widening {
    int bounce;
    int bricks;
    int left;
    int right;
    float camera;
};

// Plays with the autopilot and calls `check` once per completed bounce, straight after the
// frame in which it completed, across as many runs as it takes to see `total` bounces. A
// frame that completes two bounces, or a count that skips, fails.
void forEachBounce(GameHarness& game, int total, const std::function<void(int)>& check) {
    Autopilot pilot;
    game.touchSource = [&](Engine& e) { pilot.beforeFrame(e); };
    int seen = 0;
    int load = game.loads;
    int last = 0;
    for (int frame = 0; seen < total && frame < 60 * 60 * 30; ++frame) {
        game.frames(1);
        if (game.loads != load) {
            load = game.loads;
            last = 0;
        }
        const int now = game.ball().brickBounce;
        if (now == last) {
            continue;
        }
        ASSERT_EQ(now, last + 1) << "bounce count skipped";
        ASSERT_EQ(game.parts.swappingCollider->brickbounce, now)
            << "the sequence and the player disagree at bounce " << now;
        last = now;
        ++seen;
        check(now);
    }
    ASSERT_EQ(seen, total);
}

TEST(BounceSequence, RowLanesAndCameraWidenTogetherInTheSameExit) {
    GameHarness game(11);
    const std::vector<Widening> table = {
        {1, 3, 3, 5, 5.0f},  {9, 3, 3, 5, 5.0f},  {10, 5, 2, 6, 5.0f},
        {16, 5, 2, 6, 5.0f}, {19, 5, 2, 6, 5.0f}, {20, 7, 1, 7, 7.0f},
        {25, 7, 1, 7, 7.0f}, {26, 9, 0, 8, 9.5f}, {30, 9, 0, 8, 9.5f},
    };
    int rowsChecked = 0;
    forEachBounce(game, 90, [&](int bounce) {
        for (const Widening& w : table) {
            if (w.bounce != bounce) {
                continue;
            }
            SCOPED_TRACE("bounce " + std::to_string(bounce));
            EXPECT_EQ(test::activeBrickCount(game.parts), w.bricks);
            EXPECT_EQ(game.ball().leftLane, w.left);
            EXPECT_EQ(game.ball().RightLane, w.right);
            EXPECT_FLOAT_EQ(cameraSize(game.parts), w.camera);
            if (bounce >= 20) {
                EXPECT_FLOAT_EQ(game.parts.player->localScale().x, 0.24f);
            }
            ++rowsChecked;
        }
    });
    EXPECT_GE(rowsChecked, int(table.size()));
}

TEST(BounceSequence, RunsExactlyOncePerBounceOver200Bounces) {
    GameHarness game(5);
    forEachBounce(game, 200, [&](int bounce) {
        // The player's exit switched the swap trigger off in the same step.
        EXPECT_FALSE(game.parts.swapTrigger->activeSelf()) << "at bounce " << bounce;
    });
}

}  // namespace
}  // namespace tw
