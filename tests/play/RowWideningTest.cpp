// The brick row, the player's lane range and the camera widen together, at the bounce counts
// of each mode and mission width, checked inside the exit that completes each bounce.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "scenes/GameScene.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

// One expected snapshot of a row. In the table, left and right are inclusive lanes around the
// centre lane 4, so bricks equals right - left + 1: lanes 2 to 6 go with 5 bricks.
struct RowState {
    int bounce;  // 0: as the scene starts
    int left;
    int right;
    int bricks;  // Brick1..BrickN are the active ones
};

// Start and end are the mission's brick widths; the endless case passes 0 for both. The bounce
// numbers within a case must be distinct, because the test compares the number of bounces it
// checked with the number of states.
struct WideningCase {
    const char* name;
    int mode;
    int start;
    int end;
    std::vector<RowState> states;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const WideningCase& c, std::ostream* os) {
    *os << c.name;
}

// The camera, its position and the background for the lane range's left edge.
void expectView(const GameSceneParts& parts, int left) {
    struct View {
        float size;
        float cameraY;
        float bgX;
        float bgY;
    };
    // Left edges 2 and 3 both take the last view, so going from three to five bricks must leave
    // the camera and background alone; the view changes at seven and again at nine.
    const View v = left == 0   ? View{9.5f, 3.0f, 1.91f, 1.92f}
                   : left == 1 ? View{7.0f, 1.3f, 1.41f, 1.4f}
                               : View{5.0f, 0.0f, 1.0f, 1.01f};
    EXPECT_FLOAT_EQ(parts.camera->getComponent<Camera>()->orthographicSize, v.size);
    EXPECT_FLOAT_EQ(parts.camera->position().x, 0.0f);
    EXPECT_FLOAT_EQ(parts.camera->position().y, v.cameraY);
    EXPECT_FLOAT_EQ(parts.camera->position().z, -10.0f);
    EXPECT_FLOAT_EQ(parts.background->localScale().x, v.bgX);
    EXPECT_FLOAT_EQ(parts.background->localScale().y, v.bgY);
    EXPECT_FLOAT_EQ(parts.background->localScale().z, 0.593f);
}

class RowWidening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(RowWidening, RowLanesAndCameraFollowTheBounceCount) {
    const WideningCase& c = GetParam();
    GameHarness game(3, c.mode,
                     MissionFields{.brick_start_count = c.start, .brick_end_count = c.end});
    // Proof that each listed bounce was really reached. Bounces replayed after a lost run insert
    // the same number again, which a set ignores.
    std::set<int> checked;
    int startBricks = 0;

    // Brick order, faces and player scale are checked at every bounce; lanes, brick count and view
    // just at the bounces the case lists.
    auto check = [&](int bounce) {
        SCOPED_TRACE("bounce " + std::to_string(bounce));
        const GameSceneParts& parts = game.parts;
        const TestBall& ball = game.ball();
        const int active = test::activeBrickCount(parts);
        for (int i = 0; i < 9; ++i) {
            const GameObject& brick = *parts.bricks[std::size_t(i)];
            EXPECT_EQ(brick.activeSelf(), i < active) << brick.name() << ": the row grows in order";
            EXPECT_TRUE(test::showsOneFace(brick)) << brick.name();
        }
        // The scale depends on growing to seven, not on being that wide: a mission from 5 to 9
        // expects 0.24 from bounce 10, while one from 7 to 9 keeps kPlayerScale even with nine
        // bricks.
        const bool grewToSeven = active >= 7 && startBricks < 7;
        EXPECT_FLOAT_EQ(parts.player->localScale().x, grewToSeven ? 0.24f : field::kPlayerScale);
        for (const RowState& s : c.states) {
            if (s.bounce != bounce) {
                continue;
            }
            EXPECT_EQ(ball.leftLane, s.left);
            EXPECT_EQ(ball.RightLane, s.right);
            EXPECT_EQ(active, s.bricks);
            expectView(parts, s.left);
            checked.insert(bounce);
        }
    };

    game.frames(1);
    // Must be set before the first check, whose scale expectation reads it.
    startBricks = test::activeBrickCount(game.parts);
    check(0);
    int before = startBricks;
    // The highest listed bounce decides how long to play, 26 for Endless, so the states need not
    // be sorted.
    int target = 0;
    for (const RowState& s : c.states) {
        target = std::max(target, s.bounce);
    }
    ASSERT_TRUE(test::playToBounce(game, target, [&](int bounce) {
        if (bounce == 1) {
            before = startBricks;  // a new run after a lost one
        }
        // A brick that joins shows its solid face: nothing re-rolled it while it was out.
        const int active = test::activeBrickCount(game.parts);
        // Visits just the bricks added since the previous bounce: going from 3 to 5 active looks
        // at indices 3 and 4.
        for (int i = before; i < active; ++i) {
            const GameObject& joined = *game.parts.bricks[std::size_t(i)];
            EXPECT_TRUE(test::showsSolid(joined)) << joined.name() << " at bounce " << bounce;
        }
        before = active;
        check(bounce);
    }));
    EXPECT_EQ(checked.size(), c.states.size());
}

// Most widening counts are listed with the bounce just before them, such as 19 and 20, so that
// widening early fails as well as widening late. Mission5To7 also lists 16, where a mission from 5
// to 9 goes on to nine bricks.
const std::vector<WideningCase> kCases = {
    {"Endless",
     kEndlessMode,
     0,
     0,
     {{0, 3, 5, 3},
      {9, 3, 5, 3},
      {10, 2, 6, 5},
      {16, 2, 6, 5},
      {19, 2, 6, 5},
      {20, 1, 7, 7},
      {25, 1, 7, 7},
      {26, 0, 8, 9}}},
    {"Mission3To3NeverWidens",
     kMissionModeOn,
     3,
     3,
     {{0, 3, 5, 3}, {10, 3, 5, 3}, {16, 3, 5, 3}, {20, 3, 5, 3}, {26, 3, 5, 3}}},
    {"Mission3To5",
     kMissionModeOn,
     3,
     5,
     {{0, 3, 5, 3}, {10, 2, 6, 5}, {20, 2, 6, 5}, {26, 2, 6, 5}}},
    {"Mission3To9",
     kMissionModeOn,
     3,
     9,
     {{0, 3, 5, 3}, {10, 2, 6, 5}, {16, 2, 6, 5}, {20, 1, 7, 7}, {26, 0, 8, 9}}},
    {"Mission5To7StopsAtSeven",
     kMissionModeOn,
     5,
     7,
     {{0, 2, 6, 5}, {9, 2, 6, 5}, {10, 1, 7, 7}, {16, 1, 7, 7}, {20, 1, 7, 7}}},
    {"Mission5To9",
     kMissionModeOn,
     5,
     9,
     {{0, 2, 6, 5}, {10, 1, 7, 7}, {15, 1, 7, 7}, {16, 0, 8, 9}}},
    {"Mission7To9", kMissionModeOn, 7, 9, {{0, 1, 7, 7}, {9, 1, 7, 7}, {10, 0, 8, 9}}},
    {"Mission9To9FullFromTheStart",
     kMissionModeOn,
     9,
     9,
     {{0, 0, 8, 9}, {10, 0, 8, 9}, {16, 0, 8, 9}}},
};

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, RowWidening, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tw
