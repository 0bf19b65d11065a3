// The advertising controller at the start of the game scene: the banner from the sixth level
// on, the interstitial preloaded from the fourth, and the level its events carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "services/Ad_Manager.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

struct StartAdsCase {
    std::int32_t storedLevel;
    bool banner;
    bool interstitial;
};

TEST(AdManager, AtTheStartAsksForABannerFromLevelSixAndAnInterstitialFromLevelFour) {
    const std::vector<StartAdsCase> cases = {
        {2, false, false},
        {3, false, true},
        {4, false, true},
        {5, true, true},
    };
    for (const StartAdsCase& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.storedLevel));
        GameHarness game(3, kMissionModeOn, {.brick_start_count = 3, .brick_end_count = 3});
        game.frames(1);  // the first load has started: only the reload below is counted
        const test::AdTrace trace(game);
        game.store().write(keys::kCurrentLevel, c.storedLevel);
        test::reloadGameScene(game);
        game.seconds(1.0);  // past the service's answer

        EXPECT_EQ(game.parts.ads->current_level, c.storedLevel + 1);
        EXPECT_EQ(trace.count("banner", "requested"), c.banner ? 1 : 0);
        EXPECT_EQ(test::adService(game).bannerShowing(), c.banner);
        EXPECT_EQ(game.diagnostics().find("Displaying Banner") != std::string::npos, c.banner);
        EXPECT_EQ(trace.count("interstitial", "requested"), c.interstitial ? 1 : 0);
        EXPECT_EQ(trace.count("interstitial", "loaded"), c.interstitial ? 1 : 0);
    }
}

TEST(AdManager, LeavingTheSceneTakesTheBannerAwayAndTheNextLoadAsksAgain) {
    GameHarness game(3, kMissionModeOn, {.brick_start_count = 3, .brick_end_count = 3});
    game.frames(1);
    const test::AdTrace trace(game);
    game.store().write(keys::kCurrentLevel, 7);
    test::reloadGameScene(game);
    game.seconds(1.0);
    ASSERT_TRUE(test::adService(game).bannerShowing());

    test::reloadGameScene(game);
    EXPECT_EQ(trace.count("banner", "destroyed"), 1);
    game.seconds(1.0);
    EXPECT_EQ(trace.count("banner", "requested"), 2);
    EXPECT_TRUE(test::adService(game).bannerShowing());
}

TEST(AdManager, TheFinishedScreensInterstitialCarriesTheLevelJustPlayed) {
    MissionFields mission{.mission_name = "Collect Berries",
                          .mission_target = 50,
                          .mission_id = 5,
                          .brick_start_count = 3,
                          .brick_end_count = 3};
    GameHarness game(3, kMissionModeOn, mission);
    game.frames(1);
    const test::AdTrace trace(game);
    game.store().write(keys::kCurrentLevel, 4);  // shown as level 5
    test::reloadGameScene(game);
    game.seconds(1.0);
    ASSERT_EQ(trace.count("interstitial", "loaded"), 1);

    // The goal check raises the stored level before the finished screen opens.
    game.store().write(keys::kCurrentLevel, 5);
    GUIHandler& gui = *game.parts.gui;
    gui.startTask(gui.Mission_Finished_GUI());
    game.seconds(3.9);
    EXPECT_EQ(test::countEvent(game, "Interstitial_Displayed_level5"), 0) << "four seconds first";
    game.seconds(0.2);
    EXPECT_EQ(test::countEvent(game, "Interstitial_Displayed_level5"), 1);
    EXPECT_EQ(test::countEvent(game, "Interstitial_Displayed_level6"), 0);
    EXPECT_TRUE(test::adService(game).interstitialShowing());
    EXPECT_FALSE(gui.Mission_Next_Button->activeInHierarchy()) << "the button waits for the ad";
}

}  // namespace
}  // namespace tw
