// The power-ups' timed effects: slow motion in real time, the magnet aura and the bonus round
// in game time. Slow motion is taken first where it tells the two clocks apart.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Time.h"
#include "play/Brick.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

constexpr double kFrame = 1.0 / 60.0;

TEST(TimedEffects, SlowMotionHalvesGameTimeForSevenRealSecondsAndASecondPickupAddsNothing) {
    GameHarness game(3);
    test::holdBeforePlay(game);
    Time& time = game.time();
    TestBall& ball = game.ball();

    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    EXPECT_TRUE(ball.slowmotionactive);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.01f);
    EXPECT_EQ(test::countClip(game.audio(), "powerUp"), 1);
    const double real0 = time.realTime();
    const double game0 = time.gameTime();

    game.seconds(3.0);
    EXPECT_NEAR(time.gameTime() - game0, 1.5, kFrame);
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));

    ASSERT_TRUE(game.runUntil([&] { return !ball.slowmotionactive; }, 60 * 10));
    EXPECT_NEAR(time.realTime() - real0, 7.0, kFrame) << "the first pickup's seven seconds end it";
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);

    game.seconds(4.0);  // past the end of the second pickup's task
    EXPECT_FALSE(ball.slowmotionactive);
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
}

TEST(TimedEffects, ADeathInSlowMotionLeavesTheClockAtFullSpeed) {
    GameHarness game(3);
    game.frames(1);
    Time& time = game.time();
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    ASSERT_FLOAT_EQ(time.fixedDeltaTime(), 0.01f);
    game.parts.bricks[1]->getComponent<Brick>()->ChangeBrick();  // falls into water
    ASSERT_TRUE(game.runUntil([&] { return game.ball().balldead; }, 240));
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f) << "a halved step would double the mission timer";
    EXPECT_FALSE(game.ball().slowmotionactive);
}

TEST(TimedEffects, APauseHoldsSlowMotionAndItsEndDoesNotUnpause) {
    GameHarness game(3);
    test::holdBeforePlay(game);
    Time& time = game.time();
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    time.setPaused(true);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.0f);
    game.seconds(8.0);  // slow motion's seven real seconds run out while paused
    EXPECT_FALSE(game.ball().slowmotionactive);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.0f) << "still paused";
    time.setPaused(false);
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);

    // Resumed within slow motion, the game goes on at half speed with the halved step.
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    time.setPaused(true);
    time.setPaused(false);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.01f);
}

TEST(TimedEffects, TheMagnetAuraHidesAfterFourSecondsOfGameTime) {
    GameHarness game(3);
    test::holdBeforePlay(game);
    Time& time = game.time();
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    ASSERT_TRUE(test::collect(game, *game.parts.magnetPower));
    const GameObject& aura = *game.parts.magnetAura;
    ASSERT_TRUE(aura.activeSelf());
    const double real0 = time.realTime();
    const double game0 = time.gameTime();

    ASSERT_TRUE(game.runUntil([&] { return !aura.activeSelf(); }, 60 * 12));
    EXPECT_NEAR(time.gameTime() - game0, 4.0, kFrame);
    // 3.5 s of game time pass in the seven slow seconds, the last 0.5 s at normal speed.
    EXPECT_NEAR(time.realTime() - real0, 7.5, 0.1);
}

// The active brick farthest from the player: turning it to water cannot catch the player.
GameObject& farthestBrick(const GameHarness& game) {
    GameObject* far = nullptr;
    float best = -1.0f;
    const float x = game.parts.player->position().x;
    for (GameObject* b : game.parts.bricks) {
        const float d = std::abs(b->position().x - x);
        if (b->activeInHierarchy() && d > best) {
            best = d;
            far = b;
        }
    }
    return *far;
}

TEST(TimedEffects, TheBonusRoundKeepsEveryActiveBrickSolidForTwoSecondsOfGameTime) {
    GameHarness game(5, kMissionModeOn,
                     MissionFields{.brick_start_count = 3, .brick_end_count = 3});
    test::Pilot pilot(game);
    game.frames(1);
    Time& time = game.time();
    TestBall& ball = game.ball();
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    ASSERT_TRUE(test::collect(game, *game.parts.bonusBag));
    ASSERT_TRUE(ball.bonusactive);
    const double real0 = time.realTime();
    const double game0 = time.gameTime();

    GameObject& outside = *game.parts.bricks[3];  // Brick4 is not in the three-brick row
    outside.getComponent<Brick>()->ChangeBrick();
    int frames = 0;
    while (ball.bonusactive && frames < 60 * 6) {
        farthestBrick(game).getComponent<Brick>()->ChangeBrick();
        game.frames(1);
        ++frames;
        for (const GameObject* b : game.parts.bricks) {
            if (b->activeInHierarchy()) {
                ASSERT_TRUE(test::showsSolid(*b)) << b->name() << " in frame " << frames;
            }
        }
    }
    EXPECT_FALSE(ball.bonusactive);
    EXPECT_NEAR(time.gameTime() - game0, 2.0, kFrame);
    EXPECT_NEAR(time.realTime() - real0, 4.0, 2 * kFrame);
    EXPECT_FALSE(test::showsSolid(outside)) << "a brick out of the row is not refreshed";
    EXPECT_FALSE(ball.balldead);

    GameObject& far = farthestBrick(game);
    far.getComponent<Brick>()->ChangeBrick();
    game.frames(1);
    EXPECT_FALSE(test::showsSolid(far)) << "the refresh ended with the round";
}

}  // namespace
}  // namespace tw
