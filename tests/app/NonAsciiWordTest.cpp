// A catalogue whose letter mission has a word the game has no tiles for ("ÄÖÜ"): the reader
// takes it, and the game plays it byte by byte. Whatever the strings hold, the trace stays
// JSON, and tracing, replaying or simulating such a run plays it exactly as a plain run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class NonAsciiWord : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw-word-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        nlohmann::json catalogue =
            nlohmann::json::parse(test::fileText(fs::path(TW_SOURCE_ASSETS_DIR) / "Missions.json"));
        catalogue["mission_data_info_array"][18]["mission_completion_word"] = "\u00c4\u00d6\u00dc";
        std::ofstream(dir_ / "u.json") << catalogue.dump(1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    int run(const std::string& args) {
        return test::shellStatus(
            "cd " + dir_.string() +
            " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" +
            (dir_ / "home").string() + " " + TW_TUMBLEWICK_BINARY + " " + args +
            " >out.txt 2>err.txt");
    }
    std::string read(const std::string& name) const { return test::fileText(dir_ / name); }

    fs::path dir_;
};

constexpr const char* kRun = "--headless --bot --level 19 --seed 3 --seconds 40 --missions u.json ";

TEST_F(NonAsciiWord, TheTracedRunPlaysAsTheUntracedOneAndEveryLineIsJson) {
    ASSERT_EQ(run(std::string(kRun) + "--data-dir a --record plain.txt"), 0) << read("err.txt");
    ASSERT_EQ(run(std::string(kRun) + "--data-dir b --record traced.txt --trace t.jsonl"), 0)
        << read("err.txt");
    // The bot acts on what it sees, so the same input frame for frame is the same game.
    EXPECT_GT(read("plain.txt").size(), 1000u);
    EXPECT_TRUE(read("traced.txt") == read("plain.txt"));
    std::istringstream trace(read("t.jsonl"));
    int letters = 0;
    for (std::string line; std::getline(trace, line);) {
        nlohmann::json event;
        ASSERT_NO_THROW(event = nlohmann::json::parse(line)) << line;
        if (event["event"] == "letter") {
            ++letters;
            EXPECT_EQ(event["letter"], "\ufffd") << "a byte of a letter, not a letter: replaced";
        }
    }
    EXPECT_GT(letters, 0) << "the run reached the letters";

    // A replay with a trace plays the same run to the same trace.
    ASSERT_EQ(run("--headless --replay traced.txt --trace again.jsonl"), 0) << read("err.txt");
    EXPECT_TRUE(read("again.jsonl") == read("t.jsonl"));
}

TEST_F(NonAsciiWord, TheSimulatorPlaysTheLevelAndTheCheckerNamesTheLetters) {
    ASSERT_EQ(run("simulate --levels 19-19 --runs 2 --jobs 1 --missions u.json --out sim"), 0)
        << read("err.txt");
    EXPECT_NE(read("sim/levels.csv").find("\ncasual,19,Collect Alphabets,2,"), std::string::npos)
        << read("sim/levels.csv");
    EXPECT_EQ(run("check-missions u.json"), 1);
    EXPECT_NE(read("out.txt").find("record 18, \"mission_completion_word\": must hold capitals A "
                                   "to Z only: the game has no letter tile for \"\\u00c4\", "
                                   "\"\\u00d6\", \"\\u00dc\""),
              std::string::npos)
        << read("out.txt");
}

}  // namespace
}  // namespace tw
