// The goal check of mission mode, and the briefing that holds the game until play: each kind
// won and lost through the real scene, the level raised before the finished screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/Alphabet_Spawner.h"
#include "missions/InGameMissionDetails.h"
#include "missions/StoredKeys.h"
#include "platform/TextLabel.h"
#include "play/GameManager.h"
#include "screens/GUIHandler.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

MissionFields mission(const char* kind, std::int32_t target, float seconds = 0.0f) {
    MissionFields m = test::narrowMission();
    m.mission_name = kind;
    m.mission_target = target;
    m.time_to_complete_mission = seconds;
    m.mission_id = 3;
    return m;
}

bool won(GameHarness& game) {
    return game.parts.gameManager->current_mission_completed;
}

TEST(MissionGoals, EachKindIsWonByItsOwnCounterAndTheLevelRisesFirst) {
    struct Case {
        const char* what;
        MissionFields fields;
        std::function<void(GameHarness&)> play;  // what the player does towards the goal
        bool wins;
    };
    auto berries = [](int n, bool magnet) {
        return [n, magnet](GameHarness& g) {
            if (magnet) {
                g.parts.magnetAura->setActive(true);
            }
            for (int i = 0; i < n; ++i) {
                ASSERT_TRUE(test::collect(g, *g.parts.boxBerries[std::size_t(i % 4)]));
            }
        };
    };
    const std::vector<Case> cases = {
        {"three berries of three", mission("Collect Berries", 3), berries(3, false), true},
        {"two berries of three", mission("Collect Berries", 3), berries(2, false), false},
        {"magnet berries count with the aura", mission("Collect Berries With Magnet", 2),
         berries(2, true), true},
        {"berries without the aura do not", mission("Collect Berries With Magnet", 2),
         berries(3, false), false},
        {"berries in time, with time left", mission("Berries in time", 2, 60.0f), berries(2, false),
         true},
        {"survived the time", mission("Survival - Survive the time", 0, 1.0f),
         [](GameHarness& g) { g.seconds(1.2); }, true},
        {"every letter", mission("Collect Alphabets", 0),
         [](GameHarness& g) { g.parts.letters->mission_completed = true; }, true},
        {"a kind nobody knows", mission("Collect Stars", 0), berries(2, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(3, kMissionModeOn, c.fields);
        game.store().write(keys::kCurrentLevel, 6);
        test::holdBeforePlay(game);
        game.parts.gameManager->timer_ON = c.fields.time_to_complete_mission > 0.0f;
        game.ball().moveable = true;  // the timer counts only while the player plays
        c.play(game);
        game.frames(2);
        EXPECT_EQ(won(game), c.wins);
        EXPECT_EQ(game.store().read(keys::kCurrentLevel), c.wins ? 7 : 6)
            << "raised once, at the win";
        if (c.wins) {
            game.seconds(0.5);
            EXPECT_TRUE(game.parts.gui->mission_Finished_GUI_Panel->activeInHierarchy());
            EXPECT_EQ(game.parts.gui->MissionFinishText->text, "Level Completed");
            EXPECT_EQ(game.store().read(keys::kCurrentLevel), 7);
        }
    }
}

TEST(MissionGoals, BerriesInTimeRunningOutIsLostEvenWithTheTargetReachedInThatFrame) {
    GameHarness game(3, kMissionModeOn, mission("Berries in time", 1, 30.0f));
    game.store().write(keys::kCurrentLevel, 6);
    game.frames(1);
    GameManager& manager = *game.parts.gameManager;
    ASSERT_TRUE(manager.timer_ON) << "the goal check runs the timer";
    manager.time_to_complete_mission = 0.0f;  // the time is up in the frame of the berry
    test::showAtPlayer(game, *game.parts.boxBerries[0]);
    game.frames(2);
    EXPECT_FALSE(won(game));
    EXPECT_TRUE(game.parts.gui->mission_Finished_GUI_Panel->activeInHierarchy());
    EXPECT_NE(game.parts.gui->MissionFinishText->text.find("% Completed"), std::string::npos);
    EXPECT_EQ(game.store().read(keys::kCurrentLevel), 6);
}

TEST(MissionGoals, TheLastMissionStoresOneHundredAndEndlessModeHasNoGoal) {
    GameHarness game(3, kMissionModeOn, mission("Collect Berries", 0));
    game.store().write(keys::kCurrentLevel, 99);
    game.frames(2);
    EXPECT_TRUE(won(game)) << "a target of 0 is reached at once";
    EXPECT_EQ(game.store().read(keys::kCurrentLevel), 100);

    GameHarness endless(3, kEndlessMode, mission("Collect Berries", 0));
    endless.frames(5);
    EXPECT_FALSE(won(endless));
    EXPECT_EQ(endless.store().read(keys::kCurrentLevel), 0);
}

TEST(MissionBriefing, HoldsTheGameUntilPlayAndTellsTheGoalByKind) {
    struct Case {
        MissionFields fields;
        const char* name;
        const char* objective;
        bool timeShown;
        const char* time;
    };
    MissionFields word = mission("Collect Alphabets", 0);
    word.mission_word_to_collect = "CAT";
    const std::vector<Case> cases = {
        {mission("Collect Berries", 12), "Collect Berries", "12", false, ""},
        {mission("Survival - Survive the time", 0, 30.0f), "Survival - Survive the time", "30",
         false, ""},
        {mission("Survival - Survive the time", 0, 22.5f), "Survival - Survive the time", "22.5",
         false, ""},
        {mission("Berries in time", 8, 45.0f), "Berries in time", "8", true, "45"},
        {word, "Collect Alphabets To Make Word", "CAT", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game(3, kMissionModeOn, c.fields, false);
        game.frames(1);
        const InGameMissionDetails& briefing = *game.parts.briefing;
        ASSERT_TRUE(test::shown(game, "Mission_Details_Screen_Panel"));
        EXPECT_TRUE(game.time().paused());
        EXPECT_EQ(briefing.player_level_number_text->text, "3");
        EXPECT_EQ(briefing.mission_name_text->text, c.name);
        EXPECT_EQ(briefing.mission_objective_value_text->text, c.objective);
        EXPECT_EQ(briefing.mission_objective_value_time_text->enabled, c.timeShown);
        if (c.timeShown) {
            EXPECT_EQ(briefing.mission_objective_value_time_text->text, c.time);
        }
        const double gameTime = game.time().gameTime();
        game.frames(30);
        EXPECT_EQ(game.time().gameTime(), gameTime) << "nothing moves behind the briefing";
        ASSERT_TRUE(test::press(game, "InGame_Play_Button"));
        EXPECT_FALSE(game.time().paused());
        EXPECT_FALSE(test::shown(game, "Mission_Details_Screen_Panel"));
        game.frames(10);
        EXPECT_GT(game.time().gameTime(), gameTime);
    }
}

TEST(MissionBriefing, BackGoesToTheMenuAndEndlessPlayHasNoBriefing) {
    GameHarness game(3, kMissionModeOn, mission("Collect Berries", 5), false);
    game.engine().registerScene("MainMenu", [](Scene&) {});
    game.frames(1);
    ASSERT_TRUE(test::press(game, "InGame_Back_Button"));
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "MainMenu");
    EXPECT_FALSE(game.time().paused()) << "the menu is not left paused";

    GameHarness endless(3, kEndlessMode, {}, false);
    endless.frames(1);
    EXPECT_FALSE(test::shown(endless, "Mission_Details_Screen_Panel"));
    EXPECT_FALSE(endless.time().paused());
}

struct GoalWordsCase {
    MissionFields mission;
    const char* words;
};

// The briefing names each kind's goal in words.
TEST(Briefing, NamesTheGoalInWords) {
    const std::vector<GoalWordsCase> cases = {
        {{.mission_name = "Collect Berries", .mission_target = 5}, "Collect 5 berries"},
        {{.mission_name = "Collect Berries", .mission_target = 1}, "Collect 1 berry"},
        {{.mission_name = "Survival - Survive the time", .time_to_complete_mission = 22.0f},
         "Survive 22 seconds"},
        {{.mission_name = "Berries in time",
          .mission_target = 12,
          .time_to_complete_mission = 34.0f},
         "Collect 12 berries in 34 seconds"},
        {{.mission_name = "Collect Alphabets", .mission_word_to_collect = "SUN"},
         "Make the word SUN"},
        {{.mission_name = "Collect Berries With Magnet", .mission_target = 16},
         "Collect 16 berries with the magnet"},
    };
    for (const GoalWordsCase& c : cases) {
        SCOPED_TRACE(c.words);
        MissionFields mission = c.mission;
        mission.brick_start_count = mission.brick_end_count = 3;
        test::GameHarness game(3, kMissionModeOn, mission, false);
        game.frames(2);
        ASSERT_TRUE(test::shown(game, "Goal_Words_Text"));
        EXPECT_EQ(game.scene().findAny("Goal_Words_Text")->getComponent<TextLabel>()->text,
                  c.words);
    }
}

}  // namespace
}  // namespace tw
