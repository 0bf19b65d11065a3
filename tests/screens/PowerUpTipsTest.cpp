// The first time ever each power-up is offered, a tip names it for a few seconds without
// stopping play or taking a touch, and the data folder keeps that it was shown.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TipsSeen.h"
#include "screens/PowerUpTips.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Offers the power-up two lanes away from the bird, where it is seen but not taken.
void offer(GameObject& pickup) {
    const Vec3 at = pickup.position();
    pickup.setPosition({3.0f, at.y, at.z});
    pickup.setActive(true);
}

const std::string& tipTitle(test::GameHarness& game) {
    return game.scene().findAny("PowerUp_Tip")->getComponent<TextLabel>()->text;
}

TEST(PowerUpTips, EachComesOnceEverWithoutStoppingPlayAndTheDataFolderKeepsIt) {
    const fs::path file =
        fs::temp_directory_path() / ("tw_tips_" + std::to_string(::getpid()) + "_seen");
    fs::remove(file);
    test::GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.engine().tips().open(file);
    game.frames(5);
    offer(*game.parts.slowMotionPower);
    game.frames(1);
    ASSERT_TRUE(game.parts.slowMotionPower->activeInHierarchy());
    ASSERT_NE(game.scene().tips(), nullptr);
    game.frames(1);
    ASSERT_TRUE(test::shown(game, "PowerUp_Tip"));
    EXPECT_EQ(tipTitle(game), "Slow motion");
    EXPECT_FALSE(game.time().paused()) << "play goes on";
    // A tap on the tip steers: it takes no touch.
    const int lane = game.ball().m_CurrentLane;
    game.touch(400, 280, 0, TouchPhase::Began);
    game.frames(1);
    game.touch(400, 280, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, lane + 1);
    game.seconds(PowerUpTips::kShowSeconds + 0.1);
    EXPECT_FALSE(test::shown(game, "PowerUp_Tip"));
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "slow motion");

    // Another game on the same folder: no tip for it again.
    test::GameHarness again(4, kMissionModeOn, test::narrowMission());
    again.engine().tips().open(file);
    again.frames(5);
    offer(*again.parts.slowMotionPower);
    again.frames(2);
    EXPECT_FALSE(test::shown(again, "PowerUp_Tip"));
    offer(*again.parts.guardPower);
    again.frames(2);
    EXPECT_TRUE(test::shown(again, "PowerUp_Tip")) << "another power-up has its own";
    fs::remove(file);
}

}  // namespace
}  // namespace tw
