// Touch input, lane changes and the bounce speed of the player, through the real scene.
#include <gtest/gtest.h>

#include "platform/DrawTypes.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "play/Brick.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

float playerX(const GameHarness& game) {
    return game.parts.player->localPosition().x;
}

TEST(PlayerLanes, ATapMovesOneLaneAndThePlayerSettlesOnIt) {
    GameHarness game(3);
    game.frames(1);
    game.tapRight();
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, 5);
    EXPECT_FLOAT_EQ(game.ball().m_TargetPosition, 1.0f);
    EXPECT_LT(playerX(game), 1.0f) << "the move is animated, not a jump";
    game.seconds(0.1);
    EXPECT_NEAR(playerX(game), 1.0f, 1e-5f);

    game.tapLeft();
    game.frames(1);
    game.tapLeft();
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, 3);
    game.seconds(0.1);
    EXPECT_NEAR(playerX(game), -1.0f, 1e-5f);
}

// Where the bird is drawn: between its last two physics positions, plus any move made since.
float drawnX(GameHarness& game) {
    std::vector<SpriteDraw> sprites;
    game.scene().collectDraws(sprites);
    for (const SpriteDraw& s : sprites) {
        if (s.sprite == "character") {
            return s.center.x;
        }
    }
    return -100.0f;
}

TEST(PlayerLanes, TheBirdIsDrawnMovingInTheFrameOfTheTap) {
    GameHarness game(3);
    game.frames(3);
    const float before = drawnX(game);
    game.tapRight();
    game.frames(1);
    const float moved = playerX(game) - before;
    ASSERT_GT(moved, 0.0f);
    EXPECT_NEAR(drawnX(game) - before, moved, 1e-4f) << "the picture follows the touch at once";
}

struct TouchCase {
    const char* what;
    std::vector<Touch> touches;
    int lane;  // after the frame, starting from the centre lane 4
};

TEST(PlayerLanes, OnlyTheFirstQualifyingTouchOfAFrameMovesThePlayer) {
    using P = TouchPhase;
    const std::vector<TouchCase> cases = {
        {"left half", {{0, P::Began, {100, 480}}}, 3},
        {"right half", {{0, P::Began, {440, 480}}}, 5},
        {"exactly the integer half width", {{0, P::Began, {270, 480}}}, 4},
        {"one pixel left of the middle", {{0, P::Began, {269, 480}}}, 3},
        {"one pixel right of the middle", {{0, P::Began, {271, 480}}}, 5},
        {"a middle touch is skipped, the next one counts",
         {{0, P::Began, {270, 480}}, {0, P::Began, {440, 480}}},
         5},
        {"two taps: the first one wins", {{0, P::Began, {100, 480}}, {0, P::Began, {440, 480}}}, 3},
        {"a third finger is never read", {{2, P::Began, {100, 480}}}, 4},
        {"a third finger is never read, even at a position 2 that has just begun",
         {{0, P::Stationary, {440, 480}},
          {1, P::Stationary, {440, 480}},
          {2, P::Began, {100, 480}}},
         4},
        {"finger 0 after a third finger: position 0 has just begun",
         {{2, P::Began, {100, 480}}, {0, P::Began, {440, 480}}},
         5},
        {"finger 1 with no touch at position 1", {{1, P::Began, {440, 480}}}, 4},
        {"finger 1 whose position 1 has just begun",
         {{0, P::Stationary, {100, 480}}, {1, P::Began, {440, 480}}},
         5},
        {"finger 1 whose position 1 is held: skipped; finger 0 checks position 0",
         {{1, P::Began, {100, 480}}, {0, P::Stationary, {440, 480}}},
         5},
        {"a finger that moved", {{0, P::Moved, {100, 480}}}, 4},
        {"a finger that lifted", {{0, P::Ended, {100, 480}}}, 4},
    };
    // One scene for every case, each in one frame of the first fall: the lane bookkeeping is
    // put back to the centre in between, which is all a case reads.
    GameHarness game(3);
    game.frames(1);
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        game.ball().m_CurrentLane = 4;
        for (const Touch& t : c.touches) {
            game.touch(t.position.x, t.position.y, t.fingerId, t.phase);
        }
        game.frames(1);
        EXPECT_EQ(game.ball().m_CurrentLane, c.lane);
    }
    EXPECT_EQ(test::countClip(game.audio(), "jump"), 0) << "the cases ran into the first landing";
}

TEST(PlayerLanes, ATapRefusedAtTheEdgeStillEndsThatFramesTick) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right edge" : "left edge");
        GameHarness game(3);
        game.frames(1);
        auto tapOut = [&] { right ? game.tapRight() : game.tapLeft(); };
        // The bonus round's refresh of the row is the per-frame check we can watch.
        ASSERT_TRUE(test::collect(game, *game.parts.bonusBag));
        ASSERT_TRUE(game.ball().bonusactive);
        tapOut();
        game.frames(1);
        const int edge = right ? 5 : 3;
        ASSERT_EQ(game.ball().m_CurrentLane, edge);

        GameObject& far = *game.parts.bricks[right ? 0 : 2];  // the other end of 3..5
        Brick& brick = *far.getComponent<Brick>();
        brick.ChangeBrick();
        game.frames(1);
        EXPECT_TRUE(test::showsSolid(far)) << "no touch: refreshed in the same frame";

        brick.ChangeBrick();
        game.touch(270.0f);
        game.frames(1);
        EXPECT_TRUE(test::showsSolid(far)) << "a middle touch changes no lane and ends nothing";

        brick.ChangeBrick();
        tapOut();
        game.frames(1);
        EXPECT_EQ(game.ball().m_CurrentLane, edge);
        EXPECT_FALSE(test::showsSolid(far)) << "the refused tap ended the tick before the refresh";
        game.frames(1);
        EXPECT_TRUE(test::showsSolid(far));
    }
}

TEST(PlayerLanes, BeforeTheRunIsLiveThePlayerBouncesButIgnoresTouches) {
    GameHarness game(3);
    test::holdBeforePlay(game);
    for (int i = 0; i < 4; ++i) {
        game.tapRight();
        ASSERT_TRUE(test::nextBrickContact(game)) << "contact " << i;
        EXPECT_FLOAT_EQ(test::upSpeed(game), TestBall::kBounceSpeed);
        game.tapLeft();
        game.frames(10);
    }
    EXPECT_EQ(game.ball().m_CurrentLane, 4);
    EXPECT_FLOAT_EQ(playerX(game), 0.0f);
    EXPECT_EQ(game.ball().brickBounce, 0);
    EXPECT_EQ(game.parts.swappingCollider->brickbounce, 0);
    EXPECT_FALSE(game.parts.swapTrigger->activeSelf());
    for (const GameObject* b : game.parts.bricks) {
        EXPECT_TRUE(test::showsSolid(*b)) << b->name() << " was re-rolled";
    }
}

TEST(PlayerLanes, AMissionWidthOutsideTheTableLeavesNoLaneToMoveTo) {
    GameHarness game(3, kMissionModeOn,
                     MissionFields{.brick_start_count = 4, .brick_end_count = 6});
    game.frames(1);
    EXPECT_EQ(game.ball().leftLane, 0);
    EXPECT_EQ(game.ball().RightLane, 0);
    for (bool right : {false, true, false}) {
        right ? game.tapRight() : game.tapLeft();
        game.frames(1);
        EXPECT_EQ(game.ball().m_CurrentLane, 4);
    }
    game.seconds(0.2);
    EXPECT_FLOAT_EQ(playerX(game), 0.0f);
    EXPECT_EQ(test::activeBrickCount(game.parts), 3);
}

struct ContactSpeed {
    int bounce;  // the player's count when it touched the brick
    float speed;
};

// Plays up to `upTo` bounces and reads the body's velocity straight after every brick contact
// (the new velocity is applied at the next physics step, so it is still the one just set).
std::vector<ContactSpeed> contactSpeeds(GameHarness& game, int upTo) {
    std::vector<ContactSpeed> seen;
    int jumps = test::countClip(game.audio(), "jump");
    test::playToBounce(game, upTo, {}, [&] {
        const int now = test::countClip(game.audio(), "jump");
        if (now > jumps) {
            jumps = now;
            seen.push_back({game.ball().brickBounce, test::upSpeed(game)});
        }
    });
    return seen;
}

TEST(BounceSpeed, EndlessIs20UpToBounceCount18And22From19) {
    GameHarness game(2);
    const auto seen = contactSpeeds(game, 20);
    bool saw18 = false;
    bool saw19 = false;
    for (const ContactSpeed& c : seen) {
        EXPECT_FLOAT_EQ(c.speed, c.bounce <= 18 ? 20.0f : 22.0f) << "at bounce count " << c.bounce;
        saw18 = saw18 || c.bounce == 18;
        saw19 = saw19 || c.bounce == 19;
    }
    EXPECT_TRUE(saw18 && saw19);
}

struct MissionSpeedCase {
    int start;
    int end;
    int fastFrom;  // first bounce count that gets 22; INT_MAX for never
    int upTo;      // bounces played
};

void expectMissionSpeeds(const std::vector<MissionSpeedCase>& cases) {
    for (const MissionSpeedCase& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " end " + std::to_string(c.end));
        GameHarness game(4, kMissionModeOn,
                         MissionFields{.brick_start_count = c.start, .brick_end_count = c.end});
        const auto seen = contactSpeeds(game, c.upTo);
        int highest = -1;
        for (const ContactSpeed& s : seen) {
            EXPECT_FLOAT_EQ(s.speed, s.bounce >= c.fastFrom ? 22.0f : 20.0f)
                << "at bounce count " << s.bounce;
            highest = std::max(highest, s.bounce);
        }
        EXPECT_GE(highest, c.upTo - 1);
    }
}

TEST(BounceSpeed, MissionSpeedFollowsTheStartAndEndWidths) {
    expectMissionSpeeds({
        {3, 3, INT_MAX, 20},
        {3, 5, INT_MAX, 20},
        {3, 7, 19, 20},
        {3, 9, 19, 20},
        {5, 5, INT_MAX, 20},
        {5, 7, 9, 11},
        {5, 9, 9, 11},
        {7, 7, 0, 3},
        {7, 9, 0, 3},
        {7, 3, 0, 3},
    });
}

// Widths the table lacks: a row that starts nine wide bounces high like the seven-brick row,
// any other pair at the normal speed, and never with no upward speed at all.
TEST(BounceSpeed, MissionWidthsOutsideTheTableStillBounce) {
    expectMissionSpeeds({
        {9, 9, 0, 3},
        {9, 5, 0, 3},
        {5, 3, INT_MAX, 20},
        {4, 4, INT_MAX, 1},
    });
}

}  // namespace
}  // namespace tw
