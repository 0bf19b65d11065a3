// The durable analytics queue: events stored whole and in order, a locked file never holding
// the game up, and a process killed while it queues leaving every event whole or absent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/EventQueue.h"

namespace tw {
namespace {

class EventQueueFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw_events_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path file() const { return dir_ / "events.db"; }

    std::vector<EventQueue::Event> stored(std::int64_t since = 0) {
        std::string error;
        auto events = EventQueue::read(file(), since, error);
        EXPECT_TRUE(events) << error;
        return events ? *events : std::vector<EventQueue::Event>{};
    }

    std::filesystem::path dir_;
    std::ostringstream diag_;
};

TEST_F(EventQueueFile, KeepsEveryFieldInOrderAndListsFromASequenceNumber) {
    {
        EventQueue queue(diag_);
        queue.open(file());
        queue.append("primary", "level_12_started", "{}", "2026-01-01T00:00:00+0000");
        queue.append("primary", "main_screen_load", R"({"date":"d","level":3})",
                     "2026-01-01T00:00:01+0000");
        queue.append("social", "level_12_complete", "{}", "2026-01-01T00:00:02+0000");
        EXPECT_EQ(queue.pendingCount(), 0u) << "committed at once";
    }
    const auto events = stored();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].sequence, 2);
    EXPECT_EQ(events[1].service, "primary");
    EXPECT_EQ(events[1].name, "main_screen_load");
    EXPECT_EQ(events[1].parameters, R"({"date":"d","level":3})");
    EXPECT_EQ(events[1].localTime, "2026-01-01T00:00:01+0000");
    EXPECT_EQ(events[2].service, "social");

    // A second process goes on numbering where the file left off.
    EventQueue again(diag_);
    again.open(file());
    again.append("primary", "Rewarded_Video_Displayed", "{}", "t");
    const auto later = stored(3);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].sequence, 4);
    EXPECT_TRUE(diag_.str().empty()) << diag_.str();
}

TEST_F(EventQueueFile, ALockedFileHoldsEventsBackWithoutWaitingAndThenStoresThemInOrder) {
    EventQueue queue(diag_);
    queue.open(file());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    queue.append("primary", "a", "{}", "t");
    queue.append("primary", "b", "{}", "t");
    EXPECT_EQ(queue.pendingCount(), 2u);
    for (int i = 0; i < 40; ++i) {
        queue.retryPending();
    }
    EXPECT_EQ(queue.pendingCount(), 2u) << "still locked";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (int i = 0; i < 40 && queue.pendingCount() > 0; ++i) {
        queue.retryPending();
    }
    EXPECT_EQ(queue.pendingCount(), 0u);
    const auto events = stored();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "a");
    EXPECT_EQ(events[1].name, "b");
}

TEST_F(EventQueueFile, WithoutAFileEventsStayInMemoryOnly) {
    EventQueue queue(diag_);
    queue.append("primary", "a", "{}", "t");
    EXPECT_EQ(queue.appended().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// A child queues events as fast as it can and is killed outright; every event the file holds
// afterwards is whole (its parameters parse and match its name) and the numbers have no gap.
TEST_F(EventQueueFile, AProcessKilledWhileQueueingLeavesEveryEventWholeOrAbsent) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ostringstream quiet;
        EventQueue queue(quiet);
        queue.open(file());
        const std::string padding(300, 'x');
        for (int i = 1; i < 1'000'000; ++i) {
            queue.append("primary", "event_" + std::to_string(i),
                         nlohmann::json{{"i", i}, {"padding", padding}}.dump(), "t");
            queue.retryPending();
        }
        _exit(0);
    }
    // Killed once it has stored a few hundred: mid-stream, whatever the machine's speed.
    for (int polls = 0; polls < 100'000; ++polls) {
        std::string error;
        const auto some = EventQueue::read(file(), 300, error);
        if (some && !some->empty()) {
            break;
        }
        usleep(1000);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ran to its end before it was killed";

    const auto events = stored();
    ASSERT_GT(events.size(), 300u);
    for (std::size_t k = 0; k < events.size(); ++k) {
        const auto& e = events[k];
        const auto params = nlohmann::json::parse(e.parameters, nullptr, false);
        ASSERT_TRUE(params.is_object()) << "event " << e.sequence << ": " << e.parameters;
        EXPECT_EQ(e.sequence, std::int64_t(k) + 1);
        EXPECT_EQ(e.name, "event_" + std::to_string(params.value("i", 0)));
        EXPECT_EQ(params.value("padding", "").size(), 300u);
    }
}

}  // namespace
}  // namespace tw
