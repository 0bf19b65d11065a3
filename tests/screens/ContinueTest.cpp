// The continue: a failed run asks for a rewarded video and goes on when it starts to show,
// with part of the play field back; the ad break around it; the clock afterwards.
#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "missions/StoredKeys.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "platform/InputScript.h"
#include "platform/Time.h"
#include "play/GameManager.h"
#include "screens/GameCompleteState_Script.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

// Owl 1 arrives at the first bounce and never dives, so the run ends only where the test says.
MissionFields owlMission() {
    return {.mission_name = "Collect Berries",
            .mission_target = 50,
            .mission_id = 6,
            .brick_start_count = 3,
            .brick_end_count = 3,
            .mission_owl1_active_ingame = true,
            .mission_owl1_spawn_at = 1};
}

GameObject& continueOffer(GameHarness& game) {
    return *game.parts.gui->Finish_Mission_Panel_Buttons[2];
}

// Continue pressed on the end screen; true once the rewarded video has started to show and
// the run is back on.
bool continueWithVideo(GameHarness& game) {
    return test::press(game, "Continue_Button") &&
           game.runUntil([&] { return !game.ball().balldead; }, 60 * 2);
}

TEST(Continue, TheVideoBringsThePlayerBackOnTheBricksItHadAndASecondDeathOffersOnlyRetry) {
    GameHarness game(3, kMissionModeOn, owlMission());
    game.store().write(keys::kForcedAdCounter, 1);
    ASSERT_TRUE(game.nextBounce());
    ASSERT_TRUE(game.parts.owl1Script->Owl1Spawned);
    ASSERT_TRUE(test::dieInWater(game));
    const int bricksAtDeath = game.parts.gui->Active_Bricks_At_Death;
    ASSERT_EQ(bricksAtDeath, 3);
    ASSERT_FALSE(game.parts.owl1->activeSelf());
    ASSERT_TRUE(continueOffer(game).activeInHierarchy());
    ASSERT_FALSE(game.parts.gui->Retry_Button->activeInHierarchy()) << "the countdown runs";

    ASSERT_TRUE(continueWithVideo(game));
    EXPECT_TRUE(test::adService(game).rewardedShowing());
    EXPECT_EQ(game.store().read(keys::kForcedAdCounter), 0);
    EXPECT_EQ(test::countEvent(game, "Rewarded_Video_Displayed"), 1);
    EXPECT_TRUE(game.parts.player->activeSelf());
    EXPECT_FALSE(continueOffer(game).activeSelf());
    EXPECT_FALSE(game.parts.gui->mission_Finished_GUI_Panel->activeSelf());
    EXPECT_TRUE(game.parts.gui->pause_button->activeSelf());
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const GameObject& brick = *game.parts.bricks[std::size_t(i)];
        EXPECT_EQ(brick.activeSelf(), i < bricksAtDeath);
        if (i < bricksAtDeath) {
            EXPECT_TRUE(test::showsSolid(brick));
        }
    }
    EXPECT_TRUE(game.parts.owl1->activeSelf()) << "the owl that had come is back";
    EXPECT_FALSE(game.parts.attackSignal1->activeSelf());
    EXPECT_FALSE(game.parts.owl2->activeSelf()) << "the owl that had not come stays away";

    // The video plays to its end over a game that stands still, then play goes on and the
    // cover clouds, closed by the failure, open again. The first death's countdown ran out
    // meanwhile: its retry button stays out of sight with the end panel.
    ASSERT_TRUE(game.runUntil([&] { return !test::adService(game).rewardedShowing(); }, 60 * 6));
    ASSERT_TRUE(test::nextBrickContact(game));
    EXPECT_FALSE(game.ball().balldead);
    EXPECT_FALSE(game.parts.gui->Retry_Button->activeInHierarchy());
    game.seconds(1.0);
    const GUIHandler& gui = *game.parts.gui;
    // Off the 540 x 960 canvas (each cloud is 620 x 560), from wherever closing had got them.
    EXPECT_GE(gui.cloud1_Panel->position().x, 540.0f);
    EXPECT_LE(gui.cloud2_Panel->position().x, -620.0f);
    EXPECT_GE(gui.cloud3_Panel->position().y, 960.0f);
    EXPECT_GE(gui.cloud4_Panel->position().x, 540.0f);

    // A second death in the same scene load: retry at once, no countdown and no offer.
    ASSERT_TRUE(test::dieInWater(game));
    EXPECT_TRUE(gui.Retry_Button->activeInHierarchy());
    EXPECT_FALSE(gui.Count_Down_Text->enabled);
    EXPECT_FALSE(continueOffer(game).activeSelf());
    game.seconds(4.0);
    EXPECT_FALSE(gui.Count_Down_Text->enabled);
    EXPECT_FALSE(continueOffer(game).activeSelf());
    EXPECT_EQ(test::countEvent(game, "Rewarded_Video_Displayed"), 1);
}

// A "Berries in time" mission whose clock ran out: Continue from an input file gives time back
// (a quarter of the mission's time, at least five seconds) instead of failing again at once.
TEST(Continue, AfterTheTimeRanOutGivesTimeBackAndFailsNoSecondTime) {
    const MissionFields timed{.mission_name = "Berries in time",
                              .mission_target = 50,
                              .time_to_complete_mission = 3.0f,
                              .mission_id = 6,
                              .brick_start_count = 3,
                              .brick_end_count = 3};
    GameHarness game(3, kMissionModeOn, timed);
    ASSERT_TRUE(game.runUntil([&] { return continueOffer(game).activeInHierarchy(); }, 60 * 5));
    ASSERT_FALSE(game.ball().balldead) << "the clock ended it, not a fall";
    ASSERT_EQ(test::countEvent(game, "level_6_fail"), 1);

    std::string error;
    auto script = InputScript::parse(
        std::to_string(game.time().frameCount() + 5) + " press Continue_Button\n", error);
    ASSERT_TRUE(script) << error;
    game.engine().setInputScript(std::move(*script));
    ASSERT_TRUE(game.runUntil([&] { return game.parts.player->activeSelf(); }, 60 * 3));
    EXPECT_FLOAT_EQ(game.parts.gameManager->time_to_complete_mission,
                    GameManager::kMinContinueSeconds);
    ASSERT_TRUE(game.runUntil([&] { return !test::adService(game).rewardedShowing(); }, 60 * 6));
    Autopilot pilot;  // clear of the water, so that only the clock could end the run
    game.touchSource = [&pilot](Engine& e) { pilot.beforeFrame(e); };
    game.seconds(2.0);
    EXPECT_EQ(test::countEvent(game, "level_6_fail"), 1) << "no second failure from the clock";
    EXPECT_TRUE(game.parts.player->activeSelf());
    EXPECT_FALSE(continueOffer(game).activeInHierarchy());
    EXPECT_NEAR(game.parts.gameManager->time_to_complete_mission, 3.0f, 0.1f);
}

TEST(Continue, AfterASlowMotionDeathTheRunGoesOnAtFullSpeed) {
    GameHarness game(3, kMissionModeOn, owlMission());
    game.frames(1);
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    ASSERT_TRUE(game.ball().slowmotionactive);
    ASSERT_FLOAT_EQ(game.time().timeScale(), 0.5f);
    ASSERT_TRUE(test::dieInWater(game));
    ASSERT_TRUE(continueWithVideo(game));
    ASSERT_TRUE(game.runUntil([&] { return !test::adService(game).rewardedShowing(); }, 60 * 6));

    EXPECT_FLOAT_EQ(game.time().fixedDeltaTime(), Time::kDefaultFixedStep);
    EXPECT_FLOAT_EQ(game.time().timeScale(), 1.0f);
    EXPECT_FALSE(game.ball().slowmotionactive);
    const double start = game.time().gameTime();
    game.frames(60);
    EXPECT_NEAR(game.time().gameTime() - start, 1.0, 1e-6);
    // Past the seven seconds slow motion would have lasted: nothing slows the game down.
    game.frames(60 * 7);
    EXPECT_FLOAT_EQ(game.time().timeScale(), 1.0f);
}

TEST(AdBreak, RetryWaitsForTheBreakAndAVideoThatComesAfterTheBreakWasClosedIsNotShown) {
    GameHarness game(3, kMissionModeOn, owlMission());
    const test::AdTrace trace(game);
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));
    UiButton& retry = test::button(game, "Retry_Button");
    ASSERT_TRUE(game.runUntil([&] { return retry.gameObject().activeInHierarchy(); }, 60 * 4));

    // The ad break is up before the video has loaded (it takes half a second).
    ASSERT_TRUE(test::press(game, "Continue_Button"));
    EXPECT_TRUE(test::shown(game, "Ad_Break_Pannel"));
    EXPECT_FALSE(test::shown(game, "Continue_Button"));
    EXPECT_FALSE(retry.responsive);
    ASSERT_TRUE(test::press(game, "Retry_Button"));
    game.frames(1);
    EXPECT_EQ(game.loads, 1) << "retry took a press during the ad break";
    EXPECT_FALSE(retry.responsive);

    ASSERT_TRUE(test::press(game, "Close_Ad_Break_Button"));
    EXPECT_FALSE(test::shown(game, "Ad_Break_Pannel"));
    EXPECT_TRUE(retry.responsive);
    EXPECT_TRUE(test::shown(game, "Continue_Button"));

    // The video loads with the break closed: nothing is shown and the run stays over.
    game.seconds(1.0);
    EXPECT_EQ(trace.count("rewarded", "loaded"), 1);
    EXPECT_FALSE(test::adService(game).rewardedShowing());
    EXPECT_TRUE(game.ball().balldead);
    EXPECT_EQ(test::countEvent(game, "Rewarded_Video_Displayed"), 0);

    // Asked again, it is shown when the next load comes in, not before.
    ASSERT_TRUE(test::press(game, "Continue_Button"));
    EXPECT_FALSE(test::adService(game).rewardedShowing());
    ASSERT_TRUE(game.runUntil([&] { return !game.ball().balldead; }, 60));
    EXPECT_TRUE(test::adService(game).rewardedShowing());
    EXPECT_EQ(test::countEvent(game, "Rewarded_Video_Displayed"), 1);
}

TEST(AdBreak, AVideoThatFailsToLoadAsksToCheckTheNetworkAndContinueCanBeTriedAgain) {
    GameHarness game(3, kMissionModeOn, owlMission());
    // One request in ten fills; with this seed the first few do not.
    test::reloadWithAds(game, AdSettings{.fill = 0.1, .delay = 0.0});
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));

    int failures = 0;
    for (int attempt = 0; attempt < 20 && game.ball().balldead; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(test::press(game, "Continue_Button"));
        game.frames(2);
        if (!game.ball().balldead) {
            break;
        }
        ++failures;
        EXPECT_TRUE(test::shown(game, "Check_Network_Text"));
        EXPECT_FALSE(test::button(game, "Retry_Button").responsive);
        ASSERT_TRUE(test::press(game, "Close_Ad_Break_Button"));
        EXPECT_FALSE(test::shown(game, "Ad_Break_Pannel"));
        EXPECT_FALSE(game.scene().findAny("Check_Network_Text")->activeSelf());
        EXPECT_TRUE(test::button(game, "Retry_Button").responsive);
    }
    EXPECT_GE(failures, 1);
    EXPECT_FALSE(game.ball().balldead) << "a later video was shown and the run went on";
    EXPECT_TRUE(test::adService(game).rewardedShowing());
}

TEST(AdBreak, AVideoThatFailsToPlayGrantsNoContinueAndLeavesRetryToThePlayer) {
    GameHarness game(3, kMissionModeOn, owlMission());
    test::reloadWithAds(game, AdSettings{.delay = 0.0, .playFail = 1.0});
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));
    ASSERT_TRUE(test::press(game, "Continue_Button"));
    game.frames(2);

    EXPECT_FALSE(test::adService(game).rewardedShowing());
    EXPECT_TRUE(game.ball().balldead);
    EXPECT_TRUE(game.scene().findAny("Check_Network_Text")->activeSelf());
    EXPECT_EQ(test::countEvent(game, "Rewarded_Video_Displayed"), 1);
    // The break went with the show call: retry answers again once its countdown is over.
    EXPECT_FALSE(test::shown(game, "Ad_Break_Pannel"));
    UiButton& retry = test::button(game, "Retry_Button");
    ASSERT_TRUE(game.runUntil([&] { return retry.gameObject().activeInHierarchy(); }, 60 * 4));
    EXPECT_TRUE(retry.responsive);
    ASSERT_TRUE(test::press(game, "Retry_Button"));
    game.frames(1);
    EXPECT_EQ(game.loads, 3) << "the harness's load, the one with these ads, and the retry";
}

}  // namespace
}  // namespace tw
