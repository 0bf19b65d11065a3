// The data folder as the game can meet it away from a player's own disk: on a read-only
// mount, or holding another program's SQLite file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ReadOnlyMount.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::fileText;

// Every file of a folder with its size and a hash of its bytes (short enough to show when
// they differ).
std::map<std::string, std::string> folderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string bytes = fileText(entry.path());
        files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

void exec(const fs::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
}

class DataFolderOnAnOddDisk : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("tw-odd-disk-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path data() const { return dir_ / "data"; }
    fs::path view() const { return dir_ / "view"; }
    // Runs the game (or one of its commands) on `folder`; gives its status, with stdout and
    // stderr in out() and err().
    int run(const std::string& args, const fs::path& folder) const {
        return test::shellStatus(std::string(TW_TUMBLEWICK_BINARY) + " " + args + " --data-dir " +
                                 folder.string() + " >" + (dir_ / "out").string() + " 2>" +
                                 (dir_ / "err").string());
    }
    std::string out() const { return fileText(dir_ / "out"); }
    std::string err() const { return fileText(dir_ / "err"); }

    fs::path dir_;
};

// The player's progress on a read-only disk is shown and played; the game says once that it
// will not be saved (on stderr and in the trace), and the folder is left exactly as it was.
TEST_F(DataFolderOnAnOddDisk, AReadOnlyFolderIsPlayedWithItsProgressAndSaysItIsNotSaved) {
    ASSERT_EQ(run("--headless --level 7 --frames 1", data()), 0) << err();
    const auto before = folderBytes(data());
    const test::ReadOnlyMount readOnly(data(), view());
    if (!readOnly.failure().empty()) {
        GTEST_SKIP() << readOnly.failure();
    }
    const fs::path trace = dir_ / "trace.jsonl";
    ASSERT_EQ(run("--headless --bot --seed 3 --seconds 40 --trace " + trace.string(), view()), 0)
        << err();
    int settingsLines = 0;
    int levels = 0;
    std::istringstream lines(fileText(trace));
    for (std::string line; std::getline(lines, line);) {
        const auto json = nlohmann::json::parse(line);
        if (json["event"] == "settings") {
            ++settingsLines;
            EXPECT_EQ(json["saved"], false);
            EXPECT_EQ(json["reason"], "read-only");
        }
        if (json["event"] == "mission" && levels++ == 0) {
            // The first mission played is the stored level 7, counted from 0 (a win then goes
            // on to the next level in play, unsaved).
            EXPECT_EQ(json["level"], 6) << line;
        }
    }
    EXPECT_EQ(settingsLines, 1);
    EXPECT_GE(levels, 1);
    const std::string said = err();
    EXPECT_NE(said.find("settings: \"" + (view() / "settings.db").string() + "\" is read-only"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("will not be saved"), std::string::npos) << said;
    EXPECT_EQ(said.find("will not be saved"), said.rfind("will not be saved")) << said;

    // The commands for testers read the files as they are.
    EXPECT_EQ(run("events", view()), 0) << err();
    EXPECT_NE(out().find("level_7_started"), std::string::npos) << out();
    EXPECT_EQ(run("notifications", view()), 0) << err();
    EXPECT_NE(out().find("try level 7 again"), std::string::npos) << out();
    EXPECT_EQ(folderBytes(data()), before);
}

// `events` and `notifications` only read: a file in another journal mode keeps it, a file
// without the game's tables gets none, and nothing about the files changes.
TEST_F(DataFolderOnAnOddDisk, TheEventsAndNotificationsCommandsChangeNoFile) {
    exec(data() / "events.db",
         "PRAGMA journal_mode=DELETE; CREATE TABLE events( sequence INTEGER PRIMARY KEY "
         "AUTOINCREMENT, service TEXT NOT NULL, name TEXT NOT NULL, parameters TEXT NOT NULL, "
         "local_time TEXT NOT NULL); INSERT INTO events(service, name, parameters, local_time) "
         "VALUES('primary', 'level_3_started', '{}', '2026-01-01T00:00:00+0000')");
    exec(data() / "notifications.db", "PRAGMA journal_mode=DELETE; PRAGMA user_version=1");
    const auto before = folderBytes(data());
    EXPECT_EQ(run("events", data()), 0) << err();
    EXPECT_EQ(out(), "1\t2026-01-01T00:00:00+0000\tprimary\tlevel_3_started\n");
    EXPECT_EQ(run("notifications", data()), 0) << err();
    EXPECT_EQ(err(), "tumblewick notifications: none pending\n");
    EXPECT_EQ(folderBytes(data()), before);
}

// An SQLite file of another program where the game keeps its events is not the game's to
// write into: the game sets it aside, every byte of it (its log too), and starts its own; the
// events command says what it is instead of listing it.
TEST_F(DataFolderOnAnOddDisk, AnotherProgramsDatabaseIsSetAsideWithEveryByte) {
    const fs::path live = dir_ / "live";
    fs::create_directories(live);
    {
        // Left as its program was killed: its last rows only in its -wal.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((live / "events.db").c_str(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
        ASSERT_EQ(sqlite3_exec(db.get(),
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                               "CREATE TABLE contacts(name TEXT, phone TEXT); "
                               "INSERT INTO contacts VALUES('a', '1'), ('b', '2')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::copy_file(live / ("events.db" + std::string(suffix)),
                          data() / ("events.db" + std::string(suffix)));
        }
    }
    const std::string file = fileText(data() / "events.db");
    const std::string log = fileText(data() / "events.db-wal");
    ASSERT_FALSE(log.empty());

    EXPECT_EQ(run("events", data()), 1);
    EXPECT_NE(err().find("of another program"), std::string::npos) << err();
    EXPECT_TRUE(fileText(data() / "events.db") == file);

    ASSERT_EQ(run("--headless --level 2 --frames 60", data()), 0) << err();
    EXPECT_NE(err().find("is not a usable events file"), std::string::npos) << err();
    std::string aside;
    for (const auto& entry : fs::directory_iterator(data())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("events.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            aside = entry.path().string();
        }
    }
    ASSERT_FALSE(aside.empty()) << err();
    EXPECT_TRUE(fileText(aside) == file);
    EXPECT_TRUE(fileText(aside + "-wal") == log);
    EXPECT_EQ(run("events", data()), 0) << err();
    EXPECT_NE(out().find("level_2_started"), std::string::npos) << out();
}

}  // namespace
}  // namespace tw
