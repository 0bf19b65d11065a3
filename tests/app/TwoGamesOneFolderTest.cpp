#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/SettingsStore.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::fileText;

// What a run's trace says it won.
struct Wins {
    int count = 0;
    int highestLevel = -1;  // the highest mission index won
};

Wins winsIn(const fs::path& trace) {
    Wins wins;
    std::istringstream lines(fileText(trace));
    for (std::string line; std::getline(lines, line);) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object() && json.value("event", "") == "mission" &&
            json.value("what", "") == "won") {
            ++wins.count;
            wins.highestLevel = std::max(wins.highestLevel, json.value("level", -1));
        }
    }
    return wins;
}

// A player with two windows open on one data folder: one game loads its level and plays on
// slowly in real time while the other, started later, wins level after level. When the slow
// one wins at last, the level it stores is one more than the file holds, not one more than
// the level it loaded long ago; and the best score another game stored stays.
class TwoGamesOneFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("tw-two-games-one-folder-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        if (slow_ > 0) {
            ::kill(slow_, SIGKILL);
            ::waitpid(slow_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    std::string game(const std::string& options, const std::string& name) const {
        return std::string(TW_TUMBLEWICK_BINARY) + " " + options + " --data-dir " +
               (dir_ / "data").string() + " --trace " + (dir_ / (name + ".jsonl")).string() +
               " >/dev/null 2>" + (dir_ / (name + ".err")).string();
    }

    void startSlow(const std::string& line) {
        slow_ = ::fork();
        if (slow_ == 0) {
            const std::string exec = "exec " + line;
            ::execl("/bin/sh", "sh", "-c", exec.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    bool slowRunning() {
        if (slow_ > 0 && ::waitpid(slow_, nullptr, WNOHANG) == slow_) {
            slow_ = 0;  // it ended early; its messages say why
        }
        return slow_ > 0;
    }
    int waitSlow() {
        int status = 0;
        ::waitpid(slow_, &status, 0);
        slow_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::int32_t stored(const char* key) const {
        std::ostringstream diag;
        const SettingsStore store(dir_ / "data" / "settings.db", diag);
        EXPECT_EQ(diag.str(), "");
        return store.read(key);
    }

    fs::path dir_;
    pid_t slow_ = 0;
};

TEST_F(TwoGamesOneFolder, AGameThatLoadedEarlierAndWinsLaterNeverLowersTheLevelOrTheBest) {
    {
        std::ostringstream diag;
        SettingsStore store(dir_ / "data" / "settings.db", diag);
        store.write("HighScore", 37);  // an endless best from an earlier session
    }
    // In a window (SDL's dummy video here), so it plays in real time: its first win comes
    // some seconds after it loaded level 1.
    startSlow("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
              game("--bot --level 1 --seed 2 --seconds 12", "slow"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fileText(dir_ / "slow.jsonl").find("\"scene\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && slowRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(fileText(dir_ / "slow.jsonl").find("\"scene\""), std::string::npos)
        << fileText(dir_ / "slow.err");

    // Headless, so it plays its two simulated minutes in well under a second, from the stored
    // level, through the menu as a player would.
    ASSERT_EQ(test::shellStatus(game("--headless --bot --seed 1 --seconds 120", "fast")), 0)
        << fileText(dir_ / "fast.err");
    const Wins fast = winsIn(dir_ / "fast.jsonl");
    const std::int32_t reached = stored("Current_Level");
    ASSERT_GE(fast.count, 3);
    EXPECT_EQ(reached, fast.highestLevel + 1);
    ASSERT_EQ(winsIn(dir_ / "slow.jsonl").count, 0)
        << "the windowed game won before the headless one ended; nothing was tested";

    EXPECT_EQ(waitSlow(), 0) << fileText(dir_ / "slow.err");
    const Wins slow = winsIn(dir_ / "slow.jsonl");
    ASSERT_GE(slow.count, 1);
    const std::int32_t level = stored("Current_Level");
    EXPECT_EQ(level, reached + slow.count);  // each later win counted on from the file
    EXPECT_GE(level, std::max(fast.highestLevel, slow.highestLevel) + 1);
    EXPECT_EQ(stored("HighScore"), 37);
    for (const char* name : {"slow.err", "fast.err"}) {
        EXPECT_EQ(fileText(dir_ / name).find("damaged"), std::string::npos) << name;
        EXPECT_EQ(fileText(dir_ / name).find("not be saved"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace tw
