// The run controller: owl arrivals, the mission timer under slow motion, the mission-failed
// reminder and the letter count. The camera is checked with the row widths in
// RowWideningTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/Engine.h"
#include "play/GameManager.h"
#include "services/Notification_Manager.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

// Lies outside the bounce counts 1 to 30 tried below, so it can mean both "not arrived yet" and
// "expected not to arrive".
constexpr int kNever = -1;

// A spawn count of 0 with the owl switched on stands for the default, 20 for owl 1 and 26 for owl
// 2. In a mission the count matters only if its flag is on; the endless case expects both owls
// with both flags off.
struct OwlCase {
    const char* what;
    int mode;
    bool owl1;
    int owl1At;
    bool owl2;
    int owl2At;
    int owl1Arrives;
    int owl2Arrives;
};

TEST(RunController, OwlsArriveAtTheirBounceCounts) {
    const std::vector<OwlCase> cases = {
        {"endless", kEndlessMode, false, 0, false, 0, 20, 26},
        {"owl 1 at its default", kMissionModeOn, true, 0, false, 0, 20, kNever},
        {"owl 1 at 12", kMissionModeOn, true, 12, false, 0, 12, kNever},
        {"owl 2 at its default", kMissionModeOn, false, 0, true, 0, kNever, 26},
        {"owl 2 at 5, owl 1 off with a count", kMissionModeOn, false, 12, true, 5, kNever, 5},
        {"both owls off", kMissionModeOn, false, 0, false, 0, kNever, kNever},
        {"both owls off, counts given", kMissionModeOn, false, 20, false, 26, kNever, kNever},
    };
    for (const OwlCase& c : cases) {
        SCOPED_TRACE(c.what);
        MissionFields mission{.brick_start_count = 3, .brick_end_count = 3};
        mission.mission_owl1_active_ingame = c.owl1;
        mission.mission_owl1_spawn_at = c.owl1At;
        mission.mission_owl2_active_ingame = c.owl2;
        mission.mission_owl2_spawn_at = c.owl2At;
        GameHarness game(3, c.mode, mission);
        game.frames(1);
        // An owl already showing here would be recorded as arriving at count 1.
        ASSERT_FALSE(game.parts.owl1->activeSelf());
        ASSERT_FALSE(game.parts.owl2->activeSelf());
        int owl1 = kNever;
        int owl2 = kNever;
        // Feeds the counts straight to manageowls instead of playing the bounces. Thirty goes past
        // the latest expected arrival, 26, and only the first count at which an owl is active is
        // kept.
        for (int n = 1; n <= 30; ++n) {
            game.parts.gameManager->manageowls(n);
            if (owl1 == kNever && game.parts.owl1->activeSelf()) {
                owl1 = n;
            }
            if (owl2 == kNever && game.parts.owl2->activeSelf()) {
                owl2 = n;
            }
        }
        EXPECT_EQ(owl1, c.owl1Arrives);
        EXPECT_EQ(owl2, c.owl2Arrives);
        // Either owl is enough to put the arrival clip on source 0, so the check does not depend
        // on which one came.
        const bool anyArrived = owl1 != kNever || owl2 != kNever;
        EXPECT_EQ(game.audio().sourceClip(0), anyArrived ? "owlArrival" : "");
    }
}

TEST(RunController, WithSlowMotionAThirtySecondTimerStillTakesThirtyRealSeconds) {
    MissionFields mission{.brick_start_count = 3, .brick_end_count = 3};
    mission.mission_name = "Berries in time";
    mission.time_to_complete_mission = 30.0f;
    mission.mission_target = 1000;  // the time runs out first
    GameHarness game(5, kMissionModeOn, mission);
    test::Pilot pilot(game);
    game.frames(1);
    GameManager& manager = *game.parts.gameManager;
    EXPECT_FLOAT_EQ(manager.target_time, 30.0f);
    manager.timer_ON = true;  // as the goal check does for a timed mission
    // Slow motion halves the game clock, so 30 real seconds are only a little over 15 game
    // seconds. Measuring real time is what tells the two apart: a countdown on game time would
    // need nearly 60.
    const double start = game.time().realTime();

    // Slow motion taken again whenever it ends, so it runs for nearly all of the 30 s.
    int pickups = 0;
    // The frame limit, 45 seconds' worth at 60 frames a second, keeps a countdown that is too slow
    // from looping on; the elapsed-time check then fails.
    for (int frame = 0; manager.time_to_complete_mission >= 0.0f && frame < 60 * 45; ++frame) {
        if (!game.ball().slowmotionactive) {
            ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
            ++pickups;
        }
        game.frames(1);
    }
    EXPECT_NEAR(game.time().realTime() - start, 30.0, 0.05);
    // Guards the premise of the test: with few pickups the run would have been mostly at normal
    // speed and the 30 seconds would prove little.
    EXPECT_GE(pickups, 5);
    EXPECT_EQ(game.loads, 1) << "the run was lost on the way";

    // The loop normally leaves this just below 0, and half a second more must not change it.
    const float left = manager.time_to_complete_mission;
    game.frames(30);
    EXPECT_FLOAT_EQ(manager.time_to_complete_mission, left) << "the countdown stops below 0";
}

// The mission-failed reminders waiting in the notification service, by text.
std::vector<std::string> failedReminders(GameHarness& game) {
    std::vector<std::string> texts;
    // Filters by channel, so reminders of other kinds that are pending do not disturb the
    // comparisons.
    for (const auto& [id, n] : game.engine().notifications().pending()) {
        if (n.channel == Notification_Manager::kMissionChannel) {
            texts.push_back(n.text);
        }
    }
    return texts;
}

// Takes the level as the player sees it, which is the stored index plus one.
std::string failedText(std::int32_t shownLevel) {
    return "Don't give up yet! Tap to try level " + std::to_string(shownLevel) + " again!";
}

TEST(RunController, TheFailedReminderIsScheduledOnceAndCancelledOnceAfterAWin) {
    GameHarness game(3, kMissionModeOn,
                     MissionFields{.brick_start_count = 3, .brick_end_count = 3});
    // Written before the first frame, because the reminder is already expected after that frame.
    // Index 6 must give the text for level 7.
    game.store().write(keys::kCurrentLevel, 6);
    Notification_Manager& reminders = *game.parts.notifications;
    NotificationService& service = game.engine().notifications();
    game.frames(1);
    EXPECT_EQ(failedReminders(game), std::vector{failedText(7)})
        << "the level shown, one past the index";

    // Withdrawn behind the controller's back: it does not schedule it again.
    service.cancel(reminders.mission_failed_notification_id);
    game.frames(5);
    EXPECT_TRUE(failedReminders(game).empty());

    // The earlier reminder is gone, so a new one is put in by hand; otherwise the cancel after the
    // win would have nothing to remove. The argument is the shown level, not the stored index.
    reminders.Set_Mission_Failed_Notification(7);
    game.parts.gameManager->current_mission_completed = true;
    game.frames(1);
    EXPECT_TRUE(failedReminders(game).empty()) << "cancelled on the next frame";
    // A second reminder set after the win must survive five frames, which shows that the cancel
    // does not repeat while current_mission_completed stays true.
    reminders.Set_Mission_Failed_Notification(9);
    game.frames(5);
    EXPECT_EQ(failedReminders(game), std::vector{failedText(9)})
        << "cancelled once, and not scheduled again";
}

TEST(RunController, TheFailedReminderNamesTheShownLevelForAnyStoredIndex) {
    // The store is not checked on reading: a hand-edited index far out of range still gives
    // a reminder, held at the largest level instead of wrapping round to a negative one.
    struct Case {
        std::int32_t stored;
        std::string reminder;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const std::string highScore = "Don't give up yet! Tap to beat the HighScore ";
    // Indices 99 and 100 sit on either side of the change of text: level 100 is the last one
    // named, and from index 100 on the high score text is used. Adding one to kMax would overflow,
    // so that index must end up with the high score text too. Negative indices still get a level:
    // -1 gives level 0, and kMin + 1 stays in range.
    for (const Case& c :
         {Case{99, failedText(100)}, Case{100, highScore}, Case{-1, failedText(0)},
          Case{kMax - 1, highScore}, Case{kMax, highScore}, Case{kMin, failedText(kMin + 1)}}) {
        SCOPED_TRACE(c.stored);
        GameHarness game(3, kMissionModeOn,
                         MissionFields{.brick_start_count = 3, .brick_end_count = 3});
        game.store().write(keys::kCurrentLevel, c.stored);
        // A fresh harness for each index, with the index stored before any frame runs, so each
        // reminder comes from that value alone.
        game.frames(2);
        EXPECT_EQ(failedReminders(game), std::vector{c.reminder});
        EXPECT_EQ(game.store().read(keys::kCurrentLevel), c.stored) << "reading changes nothing";
    }
}

TEST(RunController, LettersCollectedAreRecountedFromTheWordEveryFrame) {
    for (const std::string word : {"", "OWL"}) {
        SCOPED_TRACE("word '" + word + "'");
        MissionFields mission{.brick_start_count = 3, .brick_end_count = 3};
        mission.mission_name = "Collect Alphabets";
        mission.mission_word_to_collect = word;
        GameHarness game(3, kMissionModeOn, mission);
        game.frames(2);
        GameManager& manager = *game.parts.gameManager;
        // The manager keeps the word as separate characters; joining them again compares the
        // content and the order at once.
        EXPECT_EQ(std::string(manager.alphabets_of_word_to_collect.begin(),
                              manager.alphabets_of_word_to_collect.end()),
                  word);
        EXPECT_EQ(manager.no_of_letters_collected, 0);
        // The empty word has no character at index 1 to overwrite; that case only checks that the
        // count stays 0.
        if (!word.empty()) {
            // Turns OWL into O-L without touching the counter, so the 1 expected after the next
            // frame can come only from counting the marks in the word.
            manager.alphabets_of_word_to_collect[1] = '-';  // as a collected letter leaves it
            game.frames(1);
            EXPECT_EQ(manager.no_of_letters_collected, 1);
        }
    }
}

}  // namespace
}  // namespace tw
