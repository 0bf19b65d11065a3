// The faces of the bricks: the re-roll odds, and when the row starts re-rolling in each mode.
#include <gtest/gtest.h>

#include <vector>

#include "play/Brick.h"
#include "play/BrickSpawnController.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

TEST(BrickRow, AReRollIsSolidAboutOneTimeInFourAndAlwaysShowsOneFace) {
    GameHarness game(7);
    game.frames(1);
    GameObject& object = *game.parts.bricks[0];
    Brick& brick = *object.getComponent<Brick>();
    constexpr int kRolls = 4000;
    int solid = 0;
    for (int i = 0; i < kRolls; ++i) {
        brick.RandomBrick();
        ASSERT_TRUE(test::showsOneFace(object)) << "roll " << i;
        solid += test::showsSolid(object) ? 1 : 0;
    }
    // 1000 expected; the band is about four standard deviations wide on each side.
    EXPECT_GT(solid, 890);
    EXPECT_LT(solid, 1110);
}

struct FirstReRoll {
    const char* what;
    int mode;
    int bounce;  // the player's count when a water face first shows
};

// Without steering the player bounces on the centre brick; we watch for the first water face.
// The row is nine wide, so a re-roll that leaves every other brick solid (4^-8) never hides one.
TEST(BrickRow, ReRollsBeginAtTheFirstBrickExitInEndlessButTheThirdInAMission) {
    const std::vector<FirstReRoll> cases = {
        {"endless re-rolls from the first brick exit", kEndlessMode, 0},
        {"a mission re-rolls from the third", kMissionModeOn, 2},
    };
    for (const FirstReRoll& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(7, c.mode, MissionFields{.brick_start_count = 9, .brick_end_count = 9});
        game.frames(1);
        if (c.mode == kEndlessMode) {
            for (int widening : {10, 20, 26}) {
                game.parts.brickSpawn->Spawn_Bricks(widening);
            }
        }
        ASSERT_EQ(test::activeBrickCount(game.parts), 9);
        auto waterShown = [&] {
            for (const GameObject* b : game.parts.bricks) {
                if (!test::showsSolid(*b)) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(game.runUntil(waterShown, 60 * 5));
        EXPECT_EQ(game.ball().brickBounce, c.bounce);
        EXPECT_EQ(game.loads, 1);
    }
}

}  // namespace
}  // namespace tw
