// The game binary where something around it is wrong: no display, no art, a trace that
// cannot be written. Each ends with a message and a non-zero status instead of running on
// silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A screenshot is written whole or not at all, and a failure is the run's status 3 like a
// trace that could not be written. The window is SDL's invisible one.
TEST_F(RunFailures, AScreenshotThatCannotBeWrittenEndsTheRunWithStatusThree) {
    const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(run(window, "--frames 20 --screenshot /dev/full"), 3) << err_;
    EXPECT_EQ(count("could not save the screenshot"), 1) << err_;
    EXPECT_NE(err_.find("No space left on device"), std::string::npos) << err_;

    const fs::path shot = dir_ / "shot.png";
    EXPECT_EQ(run(window, "--frames 20 --screenshot " + shot.string()), 0) << err_;
    EXPECT_EQ(test::fileText(shot).substr(1, 3), "PNG");

    // A disk too small for the picture: the earlier one stays as it was.
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    if (test::shellStatus("mount -t tmpfs -o size=32k tmpfs " + disk.string() + " 2>/dev/null") !=
        0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: the rest needs root or CAP_SYS_ADMIN";
    }
    std::ofstream(disk / "shot.png") << "the earlier picture";
    const int status = run(window, "--frames 20 --screenshot " + (disk / "shot.png").string());
    const std::string kept = test::fileText(disk / "shot.png");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(disk)) {
        ++files;
    }
    test::shellStatus("umount " + disk.string());
    EXPECT_EQ(status, 3) << err_;
    EXPECT_TRUE(kept == "the earlier picture") << "now " << kept.size() << " bytes";
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";
}

}  // namespace
}  // namespace tw
