// The end of a run: everything is saved before the game's quick exit is called, even writes
// that were still queued behind another program's lock when the last frame ran.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "missions/StoredKeys.h"
#include "platform/SettingsStore.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Keeps what is written and calls `onLine` with every whole line as it ends.
class LineWatcher : public std::streambuf {
public:
    explicit LineWatcher(std::function<void(const std::string&)> onLine)
        : onLine_(std::move(onLine)) {}
    const std::string& text() const { return text_; }

protected:
    int_type overflow(int_type c) override {  // no buffer: every character comes here
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        text_.push_back(traits_type::to_char_type(c));
        if (c == '\n') {
            onLine_(line_);
            line_.clear();
        } else {
            line_.push_back(traits_type::to_char_type(c));
        }
        return c;
    }

private:
    std::function<void(const std::string&)> onLine_;
    std::string text_;
    std::string line_;
};

std::int32_t storedValue(const fs::path& file, const char* key) {
    std::ostringstream diag;
    const SettingsStore reader(file, diag);
    return reader.read(key);
}

TEST(ExitCommit, QueuedSettingsAreSavedBeforeTheQuickExitIsCalled) {
    const fs::path dir = fs::temp_directory_path() / ("tw_exitcommit_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    {
        std::ostringstream diag;
        SettingsStore create(file, diag);  // the file exists, with its table
    }
    // Another program holds the write lock from before the start until the run has printed
    // its last line: the level the command line stores waits in the queue all along.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, DbCloser> other(raw);
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    std::optional<std::int32_t> levelWhileLocked;
    LineWatcher watcher([&](const std::string& line) {
        if (line.find(" frames, ") != std::string::npos && !levelWhileLocked) {
            levelWhileLocked = storedValue(file, keys::kCurrentLevel);
            sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    });
    std::ostream out(&watcher);
    std::string error;
    const auto cl = parseCommandLine(
        {"--headless", "--frames", "30", "--seed", "4", "--level", "3", "--data-dir", dir.string()},
        error);
    ASSERT_TRUE(cl) << error;

    std::vector<std::int32_t> atExit;
    std::ostringstream diag;
    const int status = runApp(*cl, out, diag, [&](int code) {
        EXPECT_EQ(code, 0);
        atExit = {storedValue(file, keys::kCurrentLevel), storedValue(file, keys::kMissionMode)};
    });
    out.flush();

    EXPECT_EQ(status, 0) << diag.str();
    ASSERT_TRUE(levelWhileLocked) << "the run printed no summary: " << watcher.text();
    EXPECT_EQ(*levelWhileLocked, 0) << "the write was not held back: the test shows nothing";
    ASSERT_EQ(atExit.size(), 2u) << "the exit hook was not called";
    EXPECT_EQ(atExit[0], 2) << "--level 3 is stored 0-based";
    EXPECT_EQ(atExit[1], kMissionModeOn);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tw
