// The menu's level label once every mission is won: it says "Endless", and a tap on it must
// play endless mode and keep its best, not open a level 101 that has no goal. Played by the
// game binary from an input file, as a player's taps reach the real menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "missions/StoredKeys.h"
#include "platform/SettingsStore.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(EndlessLabel, ATapOnItAfterTheLastMissionPlaysEndlessModeAndKeepsItsBest) {
    const fs::path dir =
        fs::temp_directory_path() / ("tw-endless-label-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string game = "cd " + dir.string() +
                             " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             TW_TUMBLEWICK_BINARY + " --headless --data-dir data ";
    // Every mission won: the stored level is 100.
    ASSERT_EQ(test::shellStatus(game + "--level endless --frames 2 >/dev/null 2>&1"), 0);
    {
        std::ofstream(dir / "taps.txt")
            << "2.5s press Into_Tap_To_Play_Button\n5s press Tap_To_Play_6\n";
    }
    ASSERT_EQ(test::shellStatus(game + "--input taps.txt --seed 1 --seconds 40 --trace t.jsonl "
                                       ">/dev/null 2>err.txt"),
              0)
        << test::fileText(dir / "err.txt");
    const std::string trace = test::fileText(dir / "t.jsonl");
    EXPECT_NE(trace.find("{\"event\":\"button\",\"frame\":152,\"handler\":\"Tap_To_Play_Button\","
                         "\"name\":\"Into_Tap_To_Play_Button\"}"),
              std::string::npos)
        << trace;
    // The endless introduction page, and no mission: nothing to win, nothing to fail.
    EXPECT_NE(trace.find("\"name\":\"Tap_To_Play_6\""), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"event\":\"mission\""), std::string::npos) << trace;
    std::smatch over;
    ASSERT_TRUE(std::regex_search(trace, over,
                                  std::regex("\"event\":\"game_over\",[^\\n]*\"score\":([0-9]+)")))
        << trace;
    const int score = std::stoi(over[1]);
    ASSERT_GT(score, 0) << "seed 1 picks berries up before its fall";

    std::ostringstream diag;
    const SettingsStore stored(dir / "data" / "settings.db", diag);
    EXPECT_EQ(stored.read(keys::kMissionMode), kEndlessMode);
    EXPECT_EQ(stored.read(keys::kHighScore), score);
    EXPECT_EQ(stored.read(keys::kCurrentLevel), 100);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace tw
