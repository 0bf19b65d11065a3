// The game binary where something around it is wrong: no display, no art, a trace that
// cannot be written. Each ends with a message and a non-zero status instead of running on
// silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class RunFailures : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw-run-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "empty");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the game with `env` (shell assignments or `env` options) before it and `args`
    // after it. Returns the exit status; stderr lands in err_.
    int run(const std::string& env, const std::string& args) {
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string command = "env " + env + " " + TW_TUMBLEWICK_BINARY + " --data-dir " +
                                    (dir_ / "data").string() + " " + args + " >" +
                                    (dir_ / "stdout.txt").string() + " 2>" + errFile.string();
        const int status = test::shellStatus(command);
        err_ = test::fileText(errFile);
        return status;
    }
    int count(const std::string& needle) const {
        int n = 0;
        for (auto at = err_.find(needle); at != std::string::npos; at = err_.find(needle, at + 1)) {
            ++n;
        }
        return n;
    }

    fs::path dir_;
    std::string err_;
};

// Without a display SDL would pick a driver that draws into memory, and the game would run
// on where nobody can see or stop it. --frames makes a regression end too.
TEST_F(RunFailures, NoDisplayAndNoHeadlessExitsWithAHint) {
    EXPECT_EQ(run("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 600"), 2) << err_;
    EXPECT_NE(err_.find("no display was found"), std::string::npos) << err_;
    EXPECT_NE(err_.find("--headless"), std::string::npos) << err_;
}

TEST_F(RunFailures, AWindowWithoutItsArtIsNotOpenedButHeadlessRunsWithoutIt) {
    const std::string noArt = "TUMBLEWICK_ASSETS=" + (dir_ / "empty").string();
    EXPECT_EQ(run(noArt, "--frames 5"), 2) << err_;
    EXPECT_EQ(count("art is missing"), 1) << err_;
    EXPECT_NE(err_.find((dir_ / "empty" / "sprites").string()), std::string::npos) << err_;
    EXPECT_NE(err_.find("TUMBLEWICK_ASSETS"), std::string::npos) << err_;
    EXPECT_EQ(count("cannot open"), 0) << "one message, not one per sprite: " << err_;

    EXPECT_EQ(run(noArt, "--headless --frames 120"), 0) << err_;
    EXPECT_EQ(err_, "");
}

TEST_F(RunFailures, ATraceThatCannotBeWrittenEndsTheRunWithStatusThree) {
    // Long enough for many bounces, so many lines fail to be written.
    EXPECT_EQ(run("", "--headless --seed 3 --autoplay --seconds 20 --trace /dev/full"), 3);
    EXPECT_EQ(count("cannot write the trace file"), 1) << err_;

    const fs::path trace = dir_ / "run.jsonl";
    EXPECT_EQ(run("", "--headless --seed 3 --autoplay --seconds 20 --trace " + trace.string()), 0)
        << err_;
    EXPECT_GT(fs::file_size(trace), 0u);
}

}  // namespace
}  // namespace tw
