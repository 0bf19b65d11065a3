// The in-game buttons: the introduction page and the hint by stored level, pause and resume,
// the back key's quit question, and a tap on the pause button that does not steer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/InputScript.h"
#include "scenes/MenuScene.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

const MissionFields kNarrowMission{.mission_name = "Collect Berries",
                                   .mission_target = 50,
                                   .mission_id = 6,
                                   .brick_start_count = 3,
                                   .brick_end_count = 3};

struct IntroCase {
    std::int32_t storedLevel;
    int mode;
    const char* page;  // none: play begins at once
    const char* play;  // that page's play button
    bool hint;
};

TEST(IntroPage, TheStoredLevelPicksThePageInEitherModeAndOnlyEarlyLevelsGetTheHint) {
    const std::vector<IntroCase> cases = {
        {0, kMissionModeOn, "Mission_Collect_Berries_Screen", "Tap_To_Play_1", true},
        {4, kMissionModeOn, "Mission_Survive_Screen", "Tap_To_Play_2", false},
        {8, kMissionModeOn, "Mission_Collect_Berries_In_Time_Screen", "Tap_To_Play_3", false},
        {18, kMissionModeOn, "Mission_Collect_Letter_Screen", "Tap_To_Play_4", false},
        {21, kMissionModeOn, "Mission_Collect_Berries_With_Magnet_Screen", "Tap_To_Play_5", false},
        {0, kEndlessMode, "Mission_Collect_Berries_Screen", "Tap_To_Play_1", true},
        {4, kEndlessMode, "Mission_Survive_Screen", "Tap_To_Play_2", false},
        {8, kEndlessMode, "Mission_Collect_Berries_In_Time_Screen", "Tap_To_Play_3", false},
        {18, kEndlessMode, "Mission_Collect_Letter_Screen", "Tap_To_Play_4", false},
        {21, kEndlessMode, "Mission_Collect_Berries_With_Magnet_Screen", "Tap_To_Play_5", false},
        {100, kEndlessMode, "Endless_Mode_Screen", "Tap_To_Play_6", false},
        {7, kEndlessMode, "Endless_Mode_Screen", "Tap_To_Play_6", false},
        {1, kMissionModeOn, nullptr, nullptr, true},
        {3, kMissionModeOn, nullptr, nullptr, true},
        {5, kMissionModeOn, nullptr, nullptr, false},
        {50, kMissionModeOn, nullptr, nullptr, false},
    };
    for (const IntroCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedLevel) + (c.mode == kEndlessMode ? " endless" : ""));
        GameHarness game(3, c.mode, kNarrowMission, false);
        game.store().write(keys::kCurrentLevel, c.storedLevel);
        test::reloadGameScene(game, false);

        EXPECT_EQ(test::shown(game, "Mission_Detail_Screen_Panel"), c.page != nullptr);
        EXPECT_EQ(test::shown(game, "On_Screen_Display"), c.page == nullptr);
        EXPECT_EQ(test::shown(game, "Pause_Button"), c.page == nullptr);
        EXPECT_EQ(game.ball().moveable, c.page == nullptr);
        if (c.page != nullptr) {
            EXPECT_TRUE(test::shown(game, c.page));
            EXPECT_FALSE(test::shown(game, "Intro_Pannel")) << "no hint over the page";
            if (c.mode == kMissionModeOn) {
                ASSERT_TRUE(test::press(game, "InGame_Play_Button"));
            }
            ASSERT_TRUE(test::press(game, c.play));
            EXPECT_FALSE(test::shown(game, "Mission_Detail_Screen_Panel"));
            EXPECT_TRUE(test::shown(game, "On_Screen_Display"));
            EXPECT_TRUE(test::shown(game, "Pause_Button"));
            EXPECT_TRUE(game.ball().moveable);
        }
        EXPECT_EQ(test::shown(game, "Intro_Pannel"), c.hint);
        if (c.hint) {  // the hint goes by itself after a second and a half
            EXPECT_TRUE(game.runUntil([&] { return !test::shown(game, "Intro_Pannel"); }, 60 * 2));
        }
    }
}

TEST(IntroPage, TheFirstTouchHidesTheHintBeforeItsTime) {
    GameHarness game(3, kMissionModeOn, kNarrowMission, false);
    game.store().write(keys::kCurrentLevel, 2);
    test::reloadGameScene(game, false);
    game.parts.briefing->InGamePlayButton();  // not a touch: that would hide the hint too
    ASSERT_TRUE(test::shown(game, "Intro_Pannel"));
    game.frames(10);
    ASSERT_TRUE(test::shown(game, "Intro_Pannel"));
    game.tapLeft();
    game.frames(1);
    EXPECT_FALSE(test::shown(game, "Intro_Pannel"));
    EXPECT_EQ(game.ball().m_CurrentLane, 3) << "the same touch steers";
}

TEST(PauseButton, HoldsTheGameAndResumeLetsItGoOn) {
    GameHarness game(3, kMissionModeOn, kNarrowMission);
    game.frames(30);
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    EXPECT_TRUE(game.time().paused());
    EXPECT_EQ(game.time().timeScale(), 0.0f);
    EXPECT_FALSE(game.ball().moveable);
    EXPECT_TRUE(test::shown(game, "Pause_Pannel"));
    EXPECT_TRUE(test::shown(game, "Back_Pannel"));
    EXPECT_TRUE(test::button(game, "Resume_Button").responsive);
    EXPECT_FALSE(test::button(game, "Settings_Button").responsive);

    const double heldAt = game.time().gameTime();
    const Vec3 playerAt = game.parts.player->position();
    game.frames(60);
    EXPECT_EQ(game.time().gameTime(), heldAt);
    EXPECT_FLOAT_EQ(game.parts.player->position().y, playerAt.y) << "the player hangs still";

    ASSERT_TRUE(test::press(game, "Resume_Button"));
    EXPECT_FALSE(game.time().paused());
    EXPECT_EQ(game.time().timeScale(), 1.0f);
    EXPECT_TRUE(game.ball().moveable);
    EXPECT_FALSE(test::shown(game, "Pause_Pannel"));
    EXPECT_FALSE(test::shown(game, "Back_Pannel"));
    EXPECT_TRUE(test::button(game, "Settings_Button").responsive);
    game.frames(10);
    EXPECT_GT(game.time().gameTime(), heldAt);
}

TEST(PauseButton, TheSocialServiceShowingTheGameAgainLetsItRunUnderThePausePanel) {
    GameHarness game(3, kMissionModeOn, kNarrowMission);
    game.frames(30);
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    game.engine().social().showGame(false);
    game.frames(1);
    EXPECT_EQ(game.time().timeScale(), 0.0f);
    game.engine().social().showGame(true);
    game.frames(1);
    EXPECT_EQ(game.time().timeScale(), 1.0f);
    EXPECT_TRUE(test::shown(game, "Pause_Pannel"));
}

struct BackKeyCase {
    const char* what;
    bool pausedFirst;
};

TEST(BackKey, AsksWhetherToLeaveAndNoGoesBackToTheGame) {
    const std::vector<BackKeyCase> cases = {{"while playing", false}, {"while paused", true}};
    for (const BackKeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(3, kMissionModeOn, kNarrowMission);
        game.frames(30);
        if (c.pausedFirst) {
            ASSERT_TRUE(test::press(game, "Pause_Button"));
        }
        test::pressBack(game);
        EXPECT_TRUE(game.time().paused());
        EXPECT_FALSE(game.ball().moveable);
        EXPECT_TRUE(test::shown(game, "Quit_Pannel"));
        EXPECT_TRUE(test::shown(game, "Back_Pannel"));
        EXPECT_EQ(test::shown(game, "Pause_Pannel"), c.pausedFirst);
        EXPECT_FALSE(test::button(game, "Mission_Next_Button").responsive);
        EXPECT_FALSE(test::button(game, "Settings_Button").responsive);
        // Retry's answer to presses follows the ad break alone, and there is none.
        EXPECT_TRUE(test::button(game, "Retry_Button").responsive);

        ASSERT_TRUE(test::press(game, "No_Button"));
        EXPECT_FALSE(test::shown(game, "Quit_Pannel"));
        EXPECT_EQ(game.time().paused(), c.pausedFirst) << "No goes back to what the key found";
        EXPECT_EQ(game.ball().moveable, !c.pausedFirst);
        EXPECT_EQ(test::shown(game, "Pause_Pannel"), c.pausedFirst);
        EXPECT_EQ(test::shown(game, "Back_Pannel"), c.pausedFirst);
        EXPECT_TRUE(test::button(game, "Mission_Next_Button").responsive);
        EXPECT_EQ(test::button(game, "Settings_Button").responsive, !c.pausedFirst);
        EXPECT_EQ(game.loads, 1);
    }
}

struct QuitNoCase {
    const char* what;
    const char* pause;  // input-file line that pauses first, or none
    const char* no;     // the line that answers No
};

// Pause, the back key, then No by a tap or by Enter: a paused run stays paused under its
// panel, the bird hanging where it was, and Resume goes on from there; a running one runs.
TEST(BackKey, NoFromAnInputFileReturnsToExactlyWhatTheBackKeyFound) {
    const std::vector<QuitNoCase> cases = {
        {"paused, No tapped", "30 press Pause_Button", "50 press No_Button"},
        {"paused, No by Enter", "30 press Pause_Button", "50 confirm"},
        {"playing, No tapped", nullptr, "50 press No_Button"},
    };
    for (const QuitNoCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(3, kMissionModeOn, kNarrowMission);
        const std::string lines =
            std::string(c.pause != nullptr ? c.pause : "") + "\n40 back\n" + c.no + "\n";
        std::string error;
        auto script = InputScript::parse(lines, error);
        ASSERT_TRUE(script) << error;
        game.engine().setInputScript(std::move(*script));
        game.runUntil([&] { return game.time().frameCount() > 52; }, 60);
        ASSERT_FALSE(test::shown(game, "Quit_Pannel"));
        const float y = game.parts.player->position().y;
        game.frames(60);
        const bool paused = c.pause != nullptr;
        EXPECT_EQ(game.time().paused(), paused);
        EXPECT_EQ(test::shown(game, "Pause_Pannel"), paused);
        EXPECT_EQ(game.ball().moveable, !paused);
        EXPECT_EQ(game.parts.player->position().y == y, paused) << "the bird hangs while paused";
        EXPECT_FALSE(game.ball().balldead);
        if (paused) {
            ASSERT_TRUE(test::press(game, "Resume_Button"));
            EXPECT_FALSE(game.time().paused());
            EXPECT_TRUE(game.ball().moveable);
            EXPECT_TRUE(test::button(game, "Settings_Button").responsive);
        }
    }
}

TEST(BackKey, YesLeavesForTheMenuWithTheGameRunningAgain) {
    GameHarness game(3, kMissionModeOn, kNarrowMission);
    int menuLoads = 0;
    game.engine().registerScene(kMenuSceneName, [&menuLoads](Scene&) { ++menuLoads; });
    game.frames(30);
    test::pressBack(game);
    ASSERT_TRUE(game.time().paused());
    ASSERT_TRUE(test::press(game, "Yes_Button"));
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(game.engine().scene()->name(), kMenuSceneName);
    EXPECT_FALSE(game.time().paused());
    EXPECT_EQ(game.time().timeScale(), 1.0f);
}

TEST(PauseButton, ATapOnItDoesNotChangeLanesWhileTheSameTapBesideItDoes) {
    GameHarness game(3, kMissionModeOn, kNarrowMission);
    game.frames(2);
    const UiButton& pause = test::button(game, "Pause_Button");
    const Vec2 on = pause.canvasRect().center();
    ASSERT_GT(on.x, 270.0f) << "the pause button sits on the right half";
    ASSERT_EQ(game.ball().m_CurrentLane, 4);

    game.touch(on.x, on.y, 0, TouchPhase::Began);
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, 4);
    game.touch(on.x, on.y, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, 4);
    EXPECT_TRUE(game.time().paused()) << "the tap paused the game instead";
    ASSERT_TRUE(test::press(game, "Resume_Button"));

    game.touch(on.x, 480.0f, 0, TouchPhase::Began);
    game.frames(1);
    game.touch(on.x, 480.0f, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_EQ(game.ball().m_CurrentLane, 5);
}

}  // namespace
}  // namespace tw
