// The durable analytics queue: events stored whole and in order, a locked file never holding
// the game up, and a process killed while it queues leaving every event whole or absent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sqlite/EventQueue.h"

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

// Each case leaves an events file that SQLite cannot be trusted with.
struct DamagedEvents {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
};

void PrintTo(const DamagedEvents& c, std::ostream* out) {
    *out << c.name;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void overwrite(const std::filesystem::path& file, std::streamoff at, const std::string& bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

// The table's page keeps its rows but miscounts its free bytes: new rows still go in, and
// then no query can read the table back.
void miscountFreeBytes(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(),
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                 "sqlite_master WHERE name = 'events'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> row(stmt, &sqlite3_finalize);
    ASSERT_EQ(sqlite3_step(row.get()), SQLITE_ROW);
    const std::streamoff page = sqlite3_column_int64(row.get(), 0);
    const std::streamoff size = sqlite3_column_int64(row.get(), 1);
    overwrite(file, (page - 1) * size + 7, std::string(1, '\x05'));  // fragmented free bytes
}

// An events table whose sequence column lost its type: it is no longer the row's number, so
// new rows get none and a listing from a sequence number never shows them.
void sequenceNotTheRowNumber(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "CREATE TABLE events(sequence PRIMARY KEY, service TEXT NOT NULL,"
                           " name TEXT NOT NULL, parameters TEXT NOT NULL, local_time TEXT NOT "
                           "NULL); INSERT INTO events VALUES(1, 'primary', 'before', '{}', 't')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

void notADatabase(const std::filesystem::path& file) {
    overwrite(file, 0, "these are not the bytes of a database");
}

class DamagedEventsFile : public EventQueueFile,
                          public ::testing::WithParamInterface<DamagedEvents> {};

TEST_P(DamagedEventsFile, IsMovedAsideIntactAndNewEventsGoToAFreshOne) {
    {
        std::ostringstream quiet;
        EventQueue queue(quiet);
        queue.open(file());
        queue.append("primary", "before", "{}", "t");
    }
    GetParam().damage(file());
    const std::string damaged = bytesOf(file());

    {
        EventQueue queue(diag_);
        queue.open(file());
        queue.append("primary", "level_1_started", "{}", "2026-01-01T00:00:00+0000");
        queue.append("social", "activate_app", "{}", "2026-01-01T00:00:01+0000");
        EXPECT_EQ(queue.pendingCount(), 0u) << diag_.str();
    }
    const auto events = stored();
    ASSERT_EQ(events.size(), 2u) << diag_.str();
    EXPECT_EQ(events[0].name, "level_1_started");
    EXPECT_EQ(events[1].name, "activate_app");

    // The file itself; its -wal and -shm, if any, travel with it.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("events.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u) << diag_.str();
    EXPECT_EQ(bytesOf(aside[0]), damaged);
    // One line, naming where the old file went.
    const std::string message = diag_.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedEventsFile,
                         ::testing::Values(DamagedEvents{"MiscountedFreeBytes", miscountFreeBytes},
                                           DamagedEvents{"NotADatabase", notADatabase},
                                           DamagedEvents{"SequenceNotTheRowNumber",
                                                         sequenceNotTheRowNumber}),
                         [](const ::testing::TestParamInfo<DamagedEvents>& param_info) {
                             return param_info.param.name;
                         });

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
