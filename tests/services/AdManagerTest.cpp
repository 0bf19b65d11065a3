// The advertising controller at the start of the game scene: the banner from the sixth level
// on, the interstitial preloaded from the fourth, and the level its events carry.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/InputScript.h"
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

// The finished screen of level 5 with its interstitial loaded, run to the frame before the
// interstitial is asked for (four seconds after the screen opened).
struct WonWithAdDue {
    WonWithAdDue() : game(3, kMissionModeOn, mission()), trace(game) {
        game.store().write(keys::kCurrentLevel, 4);
        test::reloadGameScene(game);
        game.seconds(1.0);
        game.store().write(keys::kCurrentLevel, 5);
        GUIHandler& gui = *game.parts.gui;
        gui.startTask(gui.Mission_Finished_GUI());
        started = game.time().frameCount();
    }
    static MissionFields mission() {
        return {.mission_name = "Collect Berries",
                .mission_target = 50,
                .mission_id = 5,
                .brick_start_count = 3,
                .brick_end_count = 3};
    }
    GameHarness game;
    const test::AdTrace trace;
    long long started = 0;
};

struct StrayTapCase {
    const char* what;
    std::vector<std::pair<int, const char*>> touches;  // frames from the ad's due frame, phase
    int opensAfter;  // frames from the due frame to the ad's opening
    bool clicked;
};

// A full-screen ad takes no touch that began before it, no tap of its first half second, and
// does not open under a finger: it waits for the lift.
TEST(FullScreenAd, IgnoresStrayTapsAndWaitsForALiftedFinger) {
    long long due = 0;  // frames from the screen's opening to the ad's
    {
        WonWithAdDue reference;
        ASSERT_TRUE(reference.game.runUntil(
            [&] { return test::adService(reference.game).interstitialShowing(); }, 60 * 5));
        due = reference.game.time().frameCount() - 1 - reference.started;  // opened in that frame
    }
    const std::vector<StrayTapCase> cases = {
        {"touch begun a frame before it", {{-1, "began"}, {40, "ended"}}, 41, false},
        {"tap at 0.48 s", {{29, "began"}, {30, "ended"}}, 0, false},
        {"finger held across the opening", {{-60, "began"}, {20, "ended"}}, 21, false},
        {"tap at 0.52 s", {{31, "began"}, {33, "ended"}}, 0, true},
        {"tap 0.52 s after an opening held for a finger",
         {{-60, "began"}, {20, "ended"}, {21 + 31, "began"}, {21 + 33, "ended"}},
         21,
         true},
    };
    for (const StrayTapCase& c : cases) {
        SCOPED_TRACE(c.what);
        WonWithAdDue won;
        const long long at = won.started + due;
        // On the card, clear of its close control; a held finger is listed in every frame.
        std::string lines;
        for (std::size_t i = 0; i < c.touches.size(); ++i) {
            const auto& [frame, phase] = c.touches[i];
            lines += std::to_string(at + frame) + " 0 " + phase + " 100 300\n";
            if (std::string_view(phase) == "began") {
                for (int f = frame + 1; f < c.touches[i + 1].first; ++f) {
                    lines += std::to_string(at + f) + " 0 stationary 100 300\n";
                }
            }
        }
        std::string error;
        auto script = InputScript::parse(lines, error);
        ASSERT_TRUE(script) << error;
        won.game.engine().setInputScript(std::move(*script));
        ASSERT_TRUE(won.game.runUntil(
            [&] { return test::adService(won.game).interstitialShowing(); }, 60 * 6));
        EXPECT_EQ(won.game.time().frameCount() - 1 - at, c.opensAfter);
        won.game.frames(90);
        EXPECT_EQ(won.trace.count("interstitial", "clicked"), c.clicked ? 1 : 0);
        EXPECT_EQ(test::countEvent(won.game, "Interstitial_Clicked_level5"), c.clicked ? 1 : 0);
    }
}

}  // namespace
}  // namespace tw
