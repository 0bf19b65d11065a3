// The scenery of the real game scene: cloud layers scrolled by game time, the windmill sail
// turning, and the trail under the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Scene.h"
#include "play/CharacterTrail.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

float frontOffset(GameHarness& game) {
    return game.scene().sharedTextureOffset("cloud_front");
}
float backOffset(GameHarness& game) {
    return game.scene().sharedTextureOffset("cloud_back");
}

double wrapped(double t, double speed) {
    return std::fmod(t * speed, 1.0);
}

// The offsets are taken from the game time itself: they wrap at one texture width, and a new
// scene picks them up where the clock is rather than starting again from zero.
TEST(Scenery, CloudOffsetsComeFromTheGameClock) {
    GameHarness game(3);
    test::keepPlayerOnSolidBricks(game);
    bool frontWrapped = false;
    for (int frame = 0; frame < 60 * 11; ++frame) {
        game.frames(1);
        const double t = game.time().gameTime();
        ASSERT_NEAR(frontOffset(game), wrapped(t, 0.1), 1e-5) << "at " << t;
        ASSERT_NEAR(backOffset(game), wrapped(t, 0.01), 1e-5) << "at " << t;
        ASSERT_GE(frontOffset(game), 0.0f);
        ASSERT_LT(frontOffset(game), 1.0f);
        frontWrapped = frontWrapped || t * 0.1 > 1.0;
    }
    EXPECT_TRUE(frontWrapped);
    game.engine().loadScene(kGameSceneName);
    game.frames(2);
    ASSERT_EQ(game.loads, 2);
    EXPECT_NEAR(frontOffset(game), wrapped(game.time().gameTime(), 0.1), 1e-5);
    EXPECT_NEAR(backOffset(game), wrapped(game.time().gameTime(), 0.01), 1e-5);
}

TEST(Scenery, SlowMotionHalvesTheCloudsAndTheWindmill) {
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow motion" : "normal speed");
        GameHarness game(3);
        test::keepPlayerOnSolidBricks(game);
        game.frames(1);
        if (slow) {
            test::showAtPlayer(game, *game.parts.slowMotionPower);
        }
        game.frames(5);
        ASSERT_EQ(game.time().timeScale(), slow ? 0.5f : 1.0f);
        const float front = frontOffset(game);
        const float back = backOffset(game);
        const float turn = game.parts.windmillFan->localRotation().z;
        game.frames(60);  // one second of real time
        const float rate = slow ? 0.5f : 1.0f;
        EXPECT_NEAR(frontOffset(game) - front, 0.1f * rate, 1e-4f);
        EXPECT_NEAR(backOffset(game) - back, 0.01f * rate, 1e-5f);
        EXPECT_NEAR(game.parts.windmillFan->localRotation().z - turn, -8.0f * rate, 1e-3f);
    }
}

void expectTrailUnderPlayer(const GameHarness& game, bool compareX) {
    const GameObject& trail = *game.parts.trailObject;
    const Vec3 p = game.parts.player->position();
    EXPECT_TRUE(trail.activeSelf());
    EXPECT_FLOAT_EQ(trail.position().y, p.y - CharacterTrail::kBelowPlayer);
    EXPECT_EQ(trail.position().z, 0.0f);
    if (compareX) {
        EXPECT_EQ(trail.position().x, p.x);
    }
}

TEST(Scenery, TrailStaysUnderThePlayerAndGoesWithIt) {
    GameHarness game(3);
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    game.tapRight();
    for (int frame = 0; frame < 90; ++frame) {
        game.frames(1);
        // The lane move of this frame comes after the trail has followed.
        const bool settled = frame > 8;
        expectTrailUnderPlayer(game, settled);
    }
    EXPECT_EQ(game.parts.trailObject->position().x, 1.0f);

    // Into the water: the run ends and the trail goes with the player.
    ASSERT_TRUE(game.nextBounce());
    game.frames(15);  // the swap of that bounce has landed
    game.touchSource = nullptr;
    for (GameObject* brick : game.parts.bricks) {
        if (brick->position().x == 1.0f) {
            brick->getComponent<Brick>()->ChangeBrick();
        } else {
            brick->getComponent<Brick>()->Bonus_Round_Brick();
        }
    }
    ASSERT_TRUE(game.runUntil([&] { return game.ball().balldead; }, 120));
    game.frames(1);
    EXPECT_FALSE(game.parts.player->activeSelf());
    EXPECT_FALSE(game.parts.trailObject->activeSelf());

    // A continue shows the player again: the trail is back under it on the next frame.
    game.parts.player->setActive(true);
    game.frames(1);
    expectTrailUnderPlayer(game, true);
    EXPECT_EQ(game.loads, 1);
}

}  // namespace
}  // namespace tw
