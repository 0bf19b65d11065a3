// The end-of-run screens: the forced interstitial every third failure, the retry countdown,
// the mission-failed headline and the next-level label.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "screens/RunSummary.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

const MissionFields kNarrowMission{.brick_start_count = 3, .brick_end_count = 3};

MissionFields missionWithId(std::int32_t id) {
    MissionFields m = kNarrowMission;
    m.mission_name = "Collect Berries";
    m.mission_target = 10;
    m.mission_id = id;
    return m;
}

struct ForcedAdCase {
    const char* what;
    int mode;
    std::int32_t missionId;  // above 3 allows interstitials; endless plays record 0
    std::int32_t counterBefore;
    std::int32_t counterAfter;
    bool interstitial;
};

TEST(ForcedAd, EveryThirdFailureAsksForAnInterstitialWhenTheRunAllowsThem) {
    const std::vector<ForcedAdCase> cases = {
        {"mission, counter 0", kMissionModeOn, 5, 0, 0, false},
        {"mission, counter 1", kMissionModeOn, 5, 1, 1, false},
        {"mission, counter 2", kMissionModeOn, 5, 2, 0, true},
        {"mission, counter 3 is past the mark", kMissionModeOn, 5, 3, 3, false},
        {"early mission, counter 0", kMissionModeOn, 3, 0, 0, false},
        {"early mission, counter 1", kMissionModeOn, 3, 1, 1, false},
        {"early mission, counter 2 resets without an ad", kMissionModeOn, 3, 2, 0, false},
        {"early mission, counter 3", kMissionModeOn, 3, 3, 3, false},
        {"endless, counter 1", kEndlessMode, 0, 1, 1, false},
        {"endless, counter 2 resets without an ad", kEndlessMode, 0, 2, 0, false},
        {"endless, counter 3", kEndlessMode, 0, 3, 3, false},
    };
    for (const ForcedAdCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(3, c.mode,
                         c.mode == kMissionModeOn ? missionWithId(c.missionId) : kNarrowMission);
        game.store().write(keys::kForcedAdCounter, c.counterBefore);
        game.frames(1);
        ASSERT_TRUE(test::dieInWater(game));

        EXPECT_EQ(game.store().read(keys::kForcedAdCounter), c.counterAfter);
        // Stored level 0 is shown as level 1.
        EXPECT_EQ(test::countEvent(game, "Interstitial_Displayed_level1"), c.interstitial ? 1 : 0);
        EXPECT_EQ(game.parts.gui->display_ad, c.missionId > 3);
    }
}

TEST(RetryCountdown, CountsThreeTwoOneInRealTimeWhileTheGameIsPausedAndThenShowsRetry) {
    GameHarness game(3, kMissionModeOn, missionWithId(5));
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));
    test::pressBack(game);  // the quit question holds the game
    ASSERT_EQ(game.time().timeScale(), 0.0f);

    const TextLabel& countdown = *game.parts.gui->Count_Down_Text;
    const GameObject& retry = *game.parts.gui->Retry_Button;
    const double gameStart = game.time().gameTime();
    const double realStart = game.time().realTime();
    std::vector<std::string> seen;
    ASSERT_TRUE(game.runUntil(
        [&] {
            if (countdown.enabled && (seen.empty() || seen.back() != countdown.text)) {
                seen.push_back(countdown.text);
            }
            return retry.activeInHierarchy();
        },
        60 * 4));
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(countdown.enabled);
    EXPECT_NEAR(game.time().realTime() - realStart, 3.0, 3.0 / 60.0);
    EXPECT_EQ(game.time().gameTime(), gameStart) << "game time stood still";
    EXPECT_TRUE(game.time().paused());
}

struct PercentCase {
    const char* what;
    const char* missionName;
    std::int32_t target;
    const char* word;
    std::function<void(GameHarness&)> progress;  // what the run had done when it ended
    const char* headline;
};

TEST(MissionFailedHeadline, ShowsTheShareOfTheMissionDoneRounded) {
    const std::vector<PercentCase> cases = {
        {"two of five letters", "Collect Alphabets", 0, "HELLO",
         [](GameHarness& g) {  // a collected letter leaves a dash in the word
             g.parts.gameManager->alphabets_of_word_to_collect[1] = '-';
             g.parts.gameManager->alphabets_of_word_to_collect[3] = '-';
         },
         "40% Completed"},
        {"a quarter of the time left", "Survival - Survive the time", 0, "",
         [](GameHarness& g) { g.parts.gameManager->Timer_Gold_Line->fillAmount = 0.25f; },
         "75% Completed"},
        {"seven berries of nine", "Collect Berries", 9, "",
         [](GameHarness& g) {
             for (int i = 0; i < 7; ++i) {
                 ASSERT_TRUE(test::collect(g, *g.parts.boxBerries[0]));
             }
         },
         "78% Completed"},
        {"no word to spell counts as done", "Collect Alphabets", 0, "", [](GameHarness&) {},
         "100% Completed"},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.what);
        MissionFields mission = kNarrowMission;
        mission.mission_name = c.missionName;
        mission.mission_target = c.target;
        mission.mission_word_to_collect = c.word;
        mission.mission_id = 7;
        mission.time_to_complete_mission = 60.0f;  // a timed mission still has time
        GameHarness game(3, kMissionModeOn, mission);
        test::holdBeforePlay(game);
        c.progress(game);
        ASSERT_TRUE(test::dieInWater(game));

        const TextLabel& headline = *game.parts.gui->MissionFinishText;
        EXPECT_TRUE(headline.enabled);
        EXPECT_EQ(headline.text, c.headline);
        EXPECT_EQ(test::countEvent(game, "level_7_fail"), 1);
    }
}

struct SummaryCase {
    const char* what;
    const char* missionName;
    std::int32_t target;
    const char* word;
    float seconds;                             // the mission's time
    std::function<void(GameHarness&)> ending;  // what the run did, and how it ended
    const char* progress;                      // a pattern
    const char* cause;
};

// The end panel's body tells what happened: the goal's progress and the cause of the loss.
TEST(EndPanelBody, TellsTheProgressAndTheCauseOfALoss) {
    const std::vector<SummaryCase> cases = {
        {"three berries of eight, into the water", "Collect Berries", 8, "", 0.0f,
         [](GameHarness& g) {
             for (int i = 0; i < 3; ++i) {
                 ASSERT_TRUE(test::collect(g, *g.parts.boxBerries[0]));
             }
             ASSERT_TRUE(test::dieInWater(g));
         },
         "3 / 8 berries", "Fell into the water"},
        {"two of five letters", "Collect Alphabets", 0, "HELLO", 0.0f,
         [](GameHarness& g) {
             g.parts.gameManager->alphabets_of_word_to_collect[1] = '-';
             g.parts.gameManager->alphabets_of_word_to_collect[3] = '-';
             ASSERT_TRUE(test::dieInWater(g));
         },
         "2 of 5 letters", "Fell into the water"},
        {"the clock of a timed mission", "Berries in time", 8, "", 2.0f,
         [](GameHarness& g) {
             g.ball().moveable = true;  // the clock runs while the bird is in play
             ASSERT_TRUE(
                 g.runUntil([&] { return g.parts.gui->MissionFinishText->enabled; }, 60 * 4));
         },
         "0 / 8 berries", "Time is up"},
        {"survived part of the time", "Survival - Survive the time", 0, "", 30.0f,
         [](GameHarness& g) {
             g.ball().moveable = true;
             g.seconds(3.0);
             ASSERT_TRUE(test::dieInWater(g));
         },
         "Survived [34] of 30 s", "Fell into the water"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        MissionFields mission = kNarrowMission;
        mission.mission_name = c.missionName;
        mission.mission_target = c.target;
        mission.mission_word_to_collect = c.word;
        mission.mission_id = 7;
        mission.time_to_complete_mission = c.seconds;
        GameHarness game(3, kMissionModeOn, mission);
        test::holdBeforePlay(game);
        c.ending(game);
        const RunSummary& body = *game.parts.gui->run_summary;
        EXPECT_TRUE(std::regex_match(body.progressText(), std::regex(c.progress)))
            << body.progressText();
        EXPECT_EQ(body.causeText(), c.cause);
        EXPECT_EQ(game.parts.gui->MissionFinishText->text.find("% Completed") != std::string::npos,
                  true)
            << "the headline stays as it is";
    }
}

TEST(EndPanelBody, AWinSaysWhatWasCollectedAndHowLongItTook) {
    MissionFields mission = missionWithId(2);
    mission.mission_target = 2;
    GameHarness game(3, kMissionModeOn, mission);
    game.seconds(1.5);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(test::collect(game, *game.parts.boxBerries[0]));
    }
    ASSERT_TRUE(game.runUntil([&] { return game.parts.gui->MissionFinishText->enabled; }, 60));
    const RunSummary& body = *game.parts.gui->run_summary;
    EXPECT_EQ(body.progressText(), "2 berries collected");
    ASSERT_EQ(body.causeText().rfind("in ", 0), 0u) << body.causeText();
    EXPECT_NEAR(std::stod(body.causeText().substr(3)), 1.5, 0.3) << body.causeText();
}

struct NextLabelCase {
    std::int32_t finishedIndex;
    const char* label;
    bool congrats;
};

TEST(MissionFinished, TheNextButtonNamesTheNextLevelOrAfterTheLastMissionSaysNext) {
    const std::vector<NextLabelCase> cases = {
        {4, "Level 6", false},
        {99, "Next", true},
    };
    for (const NextLabelCase& c : cases) {
        SCOPED_TRACE(c.finishedIndex);
        GameHarness game(3, kMissionModeOn, missionWithId(2));  // no interstitial: no wait
        game.frames(1);
        // What the goal check does when the mission is won.
        game.store().write(keys::kCurrentLevel, c.finishedIndex + 1);
        GUIHandler& gui = *game.parts.gui;
        gui.startTask(gui.Mission_Finished_GUI());
        game.frames(1);

        EXPECT_TRUE(gui.Mission_Next_Button->activeInHierarchy());
        EXPECT_EQ(gui.Mission_next_button_text->text, c.label);
        EXPECT_EQ(gui.Congrats_Screen->activeInHierarchy(), c.congrats);
        EXPECT_EQ(test::countEvent(game, "Endless_Mode_Unlocked"), c.congrats ? 1 : 0);
        EXPECT_EQ(test::countEvent(game, "level_2_complete"), 1);
        EXPECT_EQ(gui.MissionFinishText->text, "Level Completed");
    }
}

}  // namespace
}  // namespace tw
