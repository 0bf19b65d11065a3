// The reminders of the game scene, through the real scene: the three re-engagement reminders
// of every start, the mission-failed reminder of a run and its withdrawal on a win, kept on
// disk for notify-due and found again by the notification that opened the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/local/LocalNotifications.h"
#include "platform/sqlite/NotificationStore.h"
#include "play/GameManager.h"
#include "services/Notification_Manager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using std::chrono::hours;
using Clock = NotificationService::Clock;
using test::GameHarness;

const std::string kOneDay = "Continue your streak! Tap to play now!";
const std::string kThreeDays = "It\u2019s been a while since you last played. Tap to play now!";
const std::string kSevenDays = "We haven\u2019t seen you in a long time! Come back and play now!";

const MissionFields kMission{.brick_start_count = 3, .brick_end_count = 3};

std::vector<NotificationService::Notification> onChannel(GameHarness& game,
                                                         const std::string& channel) {
    std::vector<NotificationService::Notification> out;
    for (const auto& [id, n] : game.engine().notifications().pending()) {
        if (n.channel == channel) {
            out.push_back(n);
        }
    }
    return out;
}

// True when `fire` is `after` past some moment between `from` and `to`.
bool firesAfter(Clock::time_point fire, Clock::duration after, Clock::time_point from,
                Clock::time_point to) {
    return fire - after >= from && fire - after <= to;
}

TEST(Notification_Manager, EveryStartClearsAllAndSchedulesOneSetOfThreeRemindersFromNow) {
    const auto before = Clock::now();
    GameHarness game(1, kMissionModeOn, kMission);
    game.frames(1);  // the start hooks run before the first frame's ticks
    const auto started = Clock::now();
    const auto& service = game.engine().notifications();

    ASSERT_EQ(service.channels().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& c = service.channels()[i];
        EXPECT_EQ(c.id, i == 0 ? "Notify_ID" : "Mission_Notify_ID");
        EXPECT_EQ(c.name, "Notification Channel");
        EXPECT_EQ(c.description, "Generic notifications");
        EXPECT_EQ(c.importance, NotificationService::Channel::Importance::High);
    }
    const auto check = [&](Clock::time_point from, Clock::time_point to) {
        const auto reminders = onChannel(game, "Notify_ID");
        ASSERT_EQ(reminders.size(), 3u);
        const std::pair<std::string, int> expected[] = {
            {kOneDay, 1}, {kThreeDays, 3}, {kSevenDays, 7}};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].first);
            EXPECT_EQ(reminders[i].text, expected[i].first);
            EXPECT_EQ(reminders[i].title, "Tumblewick");
            EXPECT_EQ(reminders[i].smallIcon, "small_icon");
            EXPECT_EQ(reminders[i].largeIcon, "large_icon");
            EXPECT_TRUE(
                firesAfter(reminders[i].fireTime, hours(24 * expected[i].second), from, to));
        }
    };
    check(before, started);

    // A second start within the day: still one set, timed from the second start, and the
    // first run's mission-failed reminder gone with the rest.
    game.seconds(2);
    const auto beforeSecond = Clock::now();
    test::reloadGameScene(game);
    game.frames(1);
    const auto second = Clock::now();
    check(beforeSecond, second);
    EXPECT_EQ(onChannel(game, "Mission_Notify_ID").size(), 1u) << "the new run's own";
}

TEST(Notification_Manager, TheFailedReminderNamesTheLevelTwoHoursAheadAndAWinWithdrawsIt) {
    const auto before = Clock::now();
    GameHarness game(1, kMissionModeOn, kMission);
    game.store().write(keys::kCurrentLevel, 4);
    test::reloadGameScene(game);
    game.frames(1);  // the first tick with the player shown schedules it
    const auto after = Clock::now();
    const auto failed = onChannel(game, "Mission_Notify_ID");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].text, "Don't give up yet! Tap to try level 5 again!");
    EXPECT_TRUE(firesAfter(failed[0].fireTime, hours(2), before, after));
    const std::int32_t id = game.parts.notifications->mission_failed_notification_id;
    EXPECT_EQ(game.engine().notifications().pending().count(id), 1u);

    game.parts.gameManager->current_mission_completed = true;
    game.frames(1);
    EXPECT_TRUE(onChannel(game, "Mission_Notify_ID").empty());
    EXPECT_EQ(onChannel(game, "Notify_ID").size(), 3u) << "a win leaves the others";
}

TEST(Notification_Manager, EndlessModeRemindsOfTheHighScoreAndKeepsItAfterTheRunEnds) {
    GameHarness game(1, kEndlessMode);
    game.store().write(keys::kCurrentLevel, 100);
    test::reloadGameScene(game);
    game.frames(1);
    ASSERT_EQ(onChannel(game, "Mission_Notify_ID").size(), 1u);
    EXPECT_EQ(onChannel(game, "Mission_Notify_ID")[0].text,
              "Don't give up yet! Tap to beat the HighScore ");
    ASSERT_TRUE(test::dieInWater(game));
    game.seconds(2);
    EXPECT_EQ(onChannel(game, "Mission_Notify_ID").size(), 1u);
}

// A data folder of its own, removed afterwards.
class DataDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw_notify_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

using NotificationSchedule = DataDir;

TEST_F(NotificationSchedule, IsKeptOnDiskAndTheNextProcessCarriesOnFromIt) {
    std::ostringstream diag;
    std::int32_t failedId = 0;
    {
        SettingsStore store({}, diag);
        SilentAudioOut audio;
        Engine engine(store, audio, 1, diag, &GameHarness::sharedSounds());
        engine.useDataDir(dir_);
        auto& service = engine.notifications();
        service.registerChannel({"Notify_ID", "Notification Channel", "Generic notifications",
                                 NotificationService::Channel::Importance::High});
        service.schedule({"Tumblewick", "a", "small_icon", "large_icon",
                          Clock::from_time_t(1'800'000'000), "Notify_ID"});
        failedId = service.schedule({"Tumblewick", "b", "small_icon", "large_icon",
                                     Clock::from_time_t(1'800'000'100), "Mission_Notify_ID"});
        service.schedule({"Tumblewick", "c", "small_icon", "large_icon",
                          Clock::from_time_t(1'800'000'200), "Notify_ID"});
        service.cancel(failedId);
    }
    std::string error;
    const auto stored = NotificationStore::read(dir_ / "notifications.db", error);
    ASSERT_TRUE(stored) << error;
    ASSERT_EQ(stored->notifications.size(), 2u);
    EXPECT_EQ(stored->notifications[0].notification.text, "a");
    EXPECT_EQ(stored->notifications[0].notification.fireTime, Clock::from_time_t(1'800'000'000));
    EXPECT_EQ(stored->notifications[1].notification.text, "c");
    ASSERT_EQ(stored->channels.size(), 1u);
    EXPECT_EQ(stored->channels[0].importance, NotificationService::Channel::Importance::High);

    SettingsStore store({}, diag);
    SilentAudioOut audio;
    Engine engine(store, audio, 1, diag, &GameHarness::sharedSounds());
    engine.useDataDir(dir_);
    auto& service = engine.notifications();
    EXPECT_EQ(service.pending().size(), 2u);
    const std::int32_t next = service.schedule(
        {"Tumblewick", "d", "small_icon", "large_icon", Clock::from_time_t(0), "Notify_ID"});
    EXPECT_GT(next, stored->notifications[1].id) << "identifiers are never reused";

    // The notification that opened the game is found by its identifier; an unknown one is
    // said and leaves the game opened as usual.
    EXPECT_FALSE(service.openedFrom(failedId));
    EXPECT_NE(diag.str().find("--opened-from-notification " + std::to_string(failedId)),
              std::string::npos);
    EXPECT_FALSE(service.openedWith());
    ASSERT_TRUE(service.openedFrom(stored->notifications[1].id));
    EXPECT_EQ(service.openedWith()->text, "c");
}

}  // namespace
}  // namespace tw
