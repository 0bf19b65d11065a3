// The game's first window as a player meets it, on SDL's dummy display (1024x768): fitted
// to the screen, then where the player left it, and exactly the size --window asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/sqlite/WindowPlacementFile.h"
#include "tests/support/ScratchFile.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class WindowRun : public testing::Test {
protected:
    // A few frames in a window; returns the exit status, the trace's window line in line_.
    int run(const std::string& args) {
        const fs::path trace = dir_ / "trace.jsonl";
        const std::string command =
            std::string("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TW_TUMBLEWICK_BINARY +
            " --frames 3 --data-dir " + (dir_ / "data").string() + " --trace " + trace.string() +
            " " + args + " >/dev/null 2>" + (dir_ / "stderr.txt").string();
        const int status = test::shellStatus(command);
        err_ = test::fileText(dir_ / "stderr.txt");
        line_.clear();
        const std::string text = test::fileText(trace);
        if (const auto at = text.find(R"("event":"window")"); at != std::string::npos) {
            const auto begin = text.rfind('\n', at);
            line_ = text.substr(begin == std::string::npos ? 0 : begin + 1,
                                text.find('\n', at) - (begin == std::string::npos ? 0 : begin + 1));
        }
        return status;
    }
    bool traced(const std::string& piece) const { return line_.find(piece) != std::string::npos; }

    test::ScratchDir scratch_{"window-run"};
    const fs::path dir_ = scratch_.path();
    std::string err_;
    std::string line_;
};

TEST_F(WindowRun, TheWindowIsFittedThenOpensWhereItWasLeftUnlessASizeIsAsked) {
    ASSERT_EQ(run(""), 0) << err_;
    EXPECT_TRUE(traced(R"("placed":"fitted")")) << line_;
    EXPECT_TRUE(traced(R"("height":768)") && traced(R"("width":432)") && traced(R"("y":0)"))
        << "as tall as the 768-pixel display, at 9:16: " << line_;
    const fs::path settings = dir_ / "data" / "settings.db";
    const auto kept = WindowPlacementFile::load(settings);
    ASSERT_TRUE(kept) << "the size and place are kept when the game closes";
    EXPECT_EQ(kept->rect, (ScreenRect{296, 0, 432, 768}));

    // Moved and shrunk by the player (as the file keeps it): the next start opens there.
    ASSERT_TRUE(WindowPlacementFile::save(settings, {{40, 30, 360, 640}, false}, std::cerr));
    ASSERT_EQ(run(""), 0) << err_;
    EXPECT_TRUE(traced(R"("placed":"remembered")") && traced(R"("x":40)") && traced(R"("y":30)") &&
                traced(R"("width":360)"))
        << line_;

    // A size asked for is exact, and is a test's: the player's place stays as it was.
    ASSERT_EQ(run("--window 300x533"), 0) << err_;
    EXPECT_TRUE(traced(R"("placed":"asked")") && traced(R"("width":300)") &&
                traced(R"("height":533)"))
        << line_;
    EXPECT_EQ(WindowPlacementFile::load(settings), (WindowPlacement{{40, 30, 360, 640}, false}));
}

// A replay changes no data folder, the window's place included.
TEST_F(WindowRun, AReplayInAWindowKeepsNoPlacement) {
    ASSERT_EQ(run("--record " + (dir_ / "run.txt").string()), 0) << err_;
    const fs::path other = dir_ / "other";
    ASSERT_EQ(test::shellStatus(std::string("env SDL_VIDEODRIVER=dummy ") + TW_TUMBLEWICK_BINARY +
                                " --headless --frames 1 --data-dir " + other.string() +
                                " >/dev/null 2>&1"),
              0);
    const std::string before = test::fileText(other / "settings.db");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(test::shellStatus(std::string("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                                TW_TUMBLEWICK_BINARY + " --replay " + (dir_ / "run.txt").string() +
                                " --data-dir " + other.string() + " >/dev/null 2>&1"),
              0);
    EXPECT_FALSE(WindowPlacementFile::load(other / "settings.db"));
    EXPECT_EQ(test::fileText(other / "settings.db"), before);
}

TEST_F(WindowRun, AWrongWindowSizeIsRefusedWithTheFormItTakes) {
    for (const char* bad : {"540", "540x960x1", "10x10", "big"}) {
        EXPECT_EQ(run(std::string("--window ") + bad), 2) << bad;
        EXPECT_NE(err_.find("--window takes a size in pixels like 540x960"), std::string::npos)
            << err_;
    }
    EXPECT_EQ(run("--headless --window 540x960"), 2);
    EXPECT_NE(err_.find("--window needs a window"), std::string::npos) << err_;
}

}  // namespace
}  // namespace tw
