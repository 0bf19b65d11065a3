#include "app/CommandLine.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tw {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto cl = parseCommandLine(
        {"--seed",       "42",       "--data-dir", "/tmp/d",  "--frames", "10",
         "--seconds",    "2.5",      "--input",    "in.txt",  "--trace",  "t.jsonl",
         "--screenshot", "s.png",    "--autoplay", "--level", "7",        "--missions",
         "m.json",       "--assets", "art"},
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_FALSE(cl->headless);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_EQ(cl->seed, 42u);
    EXPECT_EQ(cl->dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(cl->frames, 10);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_EQ(cl->inputFile, std::filesystem::path("in.txt"));
    EXPECT_EQ(cl->traceFile, std::filesystem::path("t.jsonl"));
    EXPECT_EQ(cl->screenshotFile, std::filesystem::path("s.png"));
    EXPECT_EQ(cl->level, 6) << "stored as the 0-based index";
    EXPECT_EQ(cl->missionsFile, std::filesystem::path("m.json"));
    EXPECT_EQ(cl->assetsDir, std::filesystem::path("art"));

    // The first and last missions, and endless play stored as every mission won.
    for (const auto& [given, stored] : {std::pair{"1", 0}, {"100", 99}, {"endless", 100}}) {
        const auto level = parseCommandLine({"--level", given}, error);
        ASSERT_TRUE(level) << error;
        EXPECT_EQ(level->level, stored) << given;
    }

    const auto bot = parseCommandLine({"--headless", "--bot", "--skill", "0.25"}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_TRUE(bot->bot);
    EXPECT_DOUBLE_EQ(*bot->skill, 0.25);
    for (const char* skill : {"0", "1"}) {
        EXPECT_TRUE(parseCommandLine({"--bot", "--skill", skill}, error)) << error;
    }
    for (const char* player : {"new", "casual", "skilled"}) {
        const auto as = parseCommandLine({"--bot", "--player", player}, error);
        ASSERT_TRUE(as) << error;
        EXPECT_EQ(as->player, player);
    }

    const auto headless = parseCommandLine({"--headless", "--trace", "t.jsonl"}, error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);

    // A replay still takes what does not change the run: where it is shown, traced, stopped,
    // and where its art comes from.
    const auto replay = parseCommandLine({"--replay", "r.txt", "--headless", "--trace", "t.jsonl",
                                          "--frames", "9", "--assets", "art"},
                                         error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->replayFile, std::filesystem::path("r.txt"));
    const auto record = parseCommandLine({"--record", "r.txt", "--seed", "4"}, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->recordFile, std::filesystem::path("r.txt"));
}

struct BadArgs {
    std::vector<std::string> args;
    std::string mentions;
};

class CommandLineErrors : public testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineErrors, NameWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    // One short printable line, whatever was typed.
    EXPECT_LT(error.size(), 120u) << error;
    EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) {
        return ch >= 0x20 && ch < 0x7f;
    })) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrors,
    testing::Values(
        BadArgs{{"--fast"}, "--fast"}, BadArgs{{"--seed"}, "needs a value"},
        BadArgs{{"--seed", "abc"}, "abc"}, BadArgs{{"--seed", "-3"}, "-3"},
        BadArgs{{"--frames", "1.5"}, "1.5"}, BadArgs{{"--frames", "-1"}, "-1"},
        BadArgs{{"--ads", "fill=2"}, "fill takes a share"},
        BadArgs{{"--ads", "speed=1"}, "speed=1"}, BadArgs{{"--seconds", "soon"}, "soon"},
        BadArgs{{"--seconds", "nan"}, "nan"}, BadArgs{{"--input", ""}, "needs a path"},
        BadArgs{{"--headless", "extra"}, "extra"},
        // The value goes after a space, as every option of ours takes it.
        BadArgs{{"--level=5"}, "write the value after a space: '--level 5'"},
        BadArgs{{"--seed=" + std::string(100, '9')}, "unknown option '--seed=999"},
        BadArgs{{"--ads", "fill=0.5,fill=1"}, "fill given twice"},
        BadArgs{{"--ads", ""}, "no settings given"},
        BadArgs{{"--headless", "--screenshot", "a.png"}, "needs a window"},
        // Numbers in plain decimal only, and none that could never be reached.
        BadArgs{{"--seconds", "inf"}, "--seconds takes a number of seconds"},
        BadArgs{{"--seconds", "infinity"}, "'infinity'"},
        BadArgs{{"--seconds", "1e999"}, "'1e999'"}, BadArgs{{"--seconds", "1e3"}, "'1e3'"},
        BadArgs{{"--seconds", "-0"}, "'-0'"}, BadArgs{{"--seconds", "+5"}, "'+5'"},
        BadArgs{{"--seconds", "0x10"}, "'0x10'"},
        BadArgs{{"--seconds", "1" + std::string(400, '0')}, "'1000"},
        BadArgs{{"--frames", "-0"}, "'-0'"}, BadArgs{{"--frames", "+5"}, "'+5'"},
        BadArgs{{"--frames", "9223372036854775808"}, "at most 9223372036854775807"},
        BadArgs{{"--seed", "18446744073709551616"}, "0 to 18446744073709551615"},
        BadArgs{{"--seed", "+1"}, "'+1'"}, BadArgs{{"--seed", "0x2a"}, "'0x2a'"},
        BadArgs{{"--level", "0"}, "a level from 1 to 100 or endless, not '0'"},
        BadArgs{{"--level", "101"}, "not '101'"}, BadArgs{{"--level", "-1"}, "not '-1'"},
        BadArgs{{"--level", "Endless"}, "not 'Endless'"},
        BadArgs{{"--level", "99999999999"}, "not '99999999999'"},
        BadArgs{{"--missions"}, "needs a value"},
        BadArgs{{"--replay", "r.txt", "--input", "s.txt"}, "cannot go with --input"},
        BadArgs{{"--autoplay", "--replay", "r.txt"}, "cannot go with --autoplay"},
        BadArgs{{"--replay", "r.txt", "--seed", "4"}, "cannot go with --seed"},
        BadArgs{{"--replay", "r.txt", "--level", "3"}, "cannot go with --level"},
        BadArgs{{"--replay", "r.txt", "--ads", "fill=0"}, "cannot go with --ads"},
        BadArgs{{"--replay", "r.txt", "--missions", "m.json"}, "cannot go with --missions"},
        BadArgs{{"--replay", "r.txt", "--record", "r2.txt"}, "cannot go with --record"},
        BadArgs{{"--record", "--headless"}, "--record needs a path, not the option"},
        BadArgs{{"--bot", "--skill", "1.5"},
                "--skill takes a skill from 0 to 1 like 0.7, not '1.5'"},
        BadArgs{{"--bot", "--skill", "-0"}, "not '-0'"},
        BadArgs{{"--bot", "--skill", "nan"}, "not 'nan'"},
        BadArgs{{"--skill", "0.5"}, "--skill is the bot's: it needs --bot"},
        BadArgs{{"--player", "casual"}, "--player is the bot's: it needs --bot"},
        BadArgs{{"--bot", "--player", "pro"},
                "--player takes a player: new, casual, skilled, not 'pro'"},
        BadArgs{{"--bot", "--player", "new", "--skill", "0.5"}, "give one"},
        BadArgs{{"--bot", "--autoplay"}, "cannot go with --autoplay"},
        BadArgs{{"--bot", "--input", "i.txt"}, "cannot go with --input"},
        BadArgs{{"--replay", "r.txt", "--bot"}, "cannot go with --bot"},
        BadArgs{{"--missions", "--level"}, "--missions needs a path, not the option"},
        BadArgs{{"--assets", "--headless"}, "--assets needs a path, not the option"},
        BadArgs{{"--assets"}, "--assets needs a value"},
        BadArgs{{"--assets", ""}, "--assets needs a path"},
        // A path option followed by another option forgot its path.
        BadArgs{{"--trace", "--headless"}, "--trace needs a path, not the option"},
        // What is echoed back is short and escaped.
        BadArgs{{"--seed", "\x1b[31m4\x7f"}, "not '\\x1B[31m4\\x7F'"},
        BadArgs{{"--" + std::string(100'000, 'x')},
                "unknown option '--" + std::string(38, 'x') + "'..."}));

TEST(CommandLine, TakesTheLargestAndSmallestNumbers) {
    std::string error;
    const auto large =
        parseCommandLine({"--seed", "18446744073709551615", "--frames", "9223372036854775807",
                          "--seconds", "100000000000000000000.25"},
                         error);
    ASSERT_TRUE(large) << error;
    EXPECT_EQ(large->seed, 18446744073709551615u);
    EXPECT_EQ(large->frames, 9223372036854775807);
    EXPECT_DOUBLE_EQ(*large->seconds, 1e20);

    const auto small = parseCommandLine({"--seed", "0", "--frames", "0", "--seconds", "0"}, error);
    ASSERT_TRUE(small) << error;
    EXPECT_EQ(small->seed, 0u);
    EXPECT_EQ(small->frames, 0);
    EXPECT_DOUBLE_EQ(*small->seconds, 0.0);
}

TEST(CommandLine, EveryOptionIsRefusedTheSecondTime) {
    // Each option with a value it takes; given twice, even with the same value, it is refused.
    const std::vector<std::vector<std::string>> options{
        {"--headless"},    {"--autoplay"},        {"--help"},          {"--seed", "1"},
        {"--frames", "1"}, {"--seconds", "1"},    {"--data-dir", "d"}, {"--input", "i"},
        {"--trace", "t"},  {"--screenshot", "s"}, {"--level", "1"},    {"--missions", "m"},
        {"--bot"},         {"--assets", "a"}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.front());
        std::string error;
        EXPECT_TRUE(parseCommandLine(option, error)) << error;
        std::vector<std::string> twice = option;
        twice.insert(twice.end(), option.begin(), option.end());
        EXPECT_FALSE(parseCommandLine(twice, error));
        EXPECT_EQ(error, option.front() + " given twice");
    }
    {
        std::string error;
        EXPECT_FALSE(parseCommandLine({"--bot", "--skill", "1", "--skill", "1"}, error));
        EXPECT_EQ(error, "--skill given twice");
    }
    // Two spellings of one option are one option.
    std::string error;
    EXPECT_FALSE(parseCommandLine({"-h", "--help"}, error));
    EXPECT_EQ(error, "--help given twice");
}

// The game binary itself, as a player or a bug reporter runs it.
class GameBinary : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the game with `args`; returns its exit status, stderr in `err`.
    int run(const std::string& args, std::string* err = nullptr) {
        const auto errFile = dir_ / "stderr.txt";
        const std::string command = std::string(TW_TUMBLEWICK_BINARY) + " " + args + " >" +
                                    (dir_ / "stdout.txt").string() + " 2>" + errFile.string();
        const int status = std::system(command.c_str());
        if (err != nullptr) {
            *err = read(errFile);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string headless() const { return "--headless --data-dir " + (dir_ / "data").string(); }

    std::filesystem::path dir_;
};

TEST_F(GameBinary, WrongOptionsAndUnreadableInputExitWithAMessage) {
    std::string err;
    EXPECT_EQ(run("--bogus", &err), 2);
    EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos) << err;

    EXPECT_EQ(run(headless() + " --input " + (dir_ / "missing.txt").string(), &err), 2);
    EXPECT_NE(err.find("cannot read the input file"), std::string::npos) << err;

    std::ofstream(dir_ / "bad.txt") << "10 0 began 100 100\n11 0 tap 100 100\n";
    EXPECT_EQ(run(headless() + " --input " + (dir_ / "bad.txt").string(), &err), 2);
    EXPECT_NE(err.find("line 2: unknown phase 'tap'"), std::string::npos) << err;

    // A folder is not a script, even an empty one.
    EXPECT_EQ(run(headless() + " --frames 1 --input " + dir_.string(), &err), 2);
    EXPECT_NE(
        err.find("cannot read the input file " + dir_.string() + ": it is not a regular file"),
        std::string::npos)
        << err;

    EXPECT_EQ(run(headless() + " --frames 1 --seed 1 --seed 2", &err), 2);
    // The message and where to look, not the whole help that would scroll it off the screen.
    EXPECT_EQ(err, "tumblewick: --seed given twice\ntry 'tumblewick --help'\n");

    EXPECT_EQ(run("--help"), 0);
}

TEST_F(GameBinary, SameSeedAndInputGiveTheSameTrace) {
    // Into endless play, past the introduction page, then a tap right and later one left:
    // a short run that bounces, moves and ends.
    std::ofstream(dir_ / "taps.txt") << "# frame finger phase x y\n"
                                        "5 press Tap_To_Play_6\n"
                                        "70 0 began 400 500\n71 0 ended 400 500\n"
                                        "150 0 began 100 500\n151 0 ended 100 500\n";
    const std::string args = headless() + " --level endless --seed 99 --seconds 30 --input " +
                             (dir_ / "taps.txt").string() + " --trace ";
    ASSERT_EQ(run(args + (dir_ / "a.jsonl").string()), 0);
    std::filesystem::remove_all(dir_ / "data");  // the same stored settings too (the best score)
    ASSERT_EQ(run(args + (dir_ / "b.jsonl").string()), 0);
    const std::string a = read(dir_ / "a.jsonl");
    EXPECT_NE(a.find("\"event\":\"bounce\""), std::string::npos) << a;
    EXPECT_NE(a.find("\"event\":\"lane\""), std::string::npos) << a;
    EXPECT_NE(a.find("\"event\":\"game_over\""), std::string::npos) << a;
    EXPECT_EQ(a, read(dir_ / "b.jsonl"));

    // Another seed plays another run.
    ASSERT_EQ(run(headless() + " --seed 100 --seconds 30 --autoplay --trace " +
                  (dir_ / "c.jsonl").string()),
              0);
    EXPECT_NE(a, read(dir_ / "c.jsonl"));
}

TEST_F(GameBinary, KeepsTheHighScoreInTheDataFolderAndSetsADamagedFileAside) {
    const std::string args = headless() + " --level endless --seed 4 --seconds 40 --autoplay";
    ASSERT_EQ(run(args), 0);
    {
        std::ostringstream diag;
        const SettingsStore stored(dir_ / "data" / "settings.db", diag);
        EXPECT_GT(stored.read("HighScore"), 0);
        EXPECT_EQ(diag.str(), "");
    }
    // A damaged settings file is moved aside with a message and the game still runs.
    std::ofstream(dir_ / "data" / "settings.db", std::ios::trunc) << "not a database at all";
    std::string err;
    EXPECT_EQ(run(args, &err), 0);
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
}

TEST_F(GameBinary, LevelOpensThatMissionAtOnceAndStoresIt) {
    // A two-mission catalogue of our own: the second starts on the full row with the first
    // owl at bounce 3.
    std::ofstream(dir_ / "two.json")
        << R"({"mission_data_info_array": [{"mission_id": 1, "mission_brick_start_count": 3,
              "mission_brick_end_count": 3},
             {"mission_id": 2, "mission_name": "Survival - Survive the time",
              "mission_completion_time": 600, "mission_brick_start_count": 9,
              "mission_brick_end_count": 9, "mission_owl1_active_ingame": true,
              "mission_owl1_spawn_at": 3, "mission_owl1_attack_prob": [1, 1]}]})";
    const std::string missions = " --missions " + (dir_ / "two.json").string();
    ASSERT_EQ(run(headless() + missions + " --level 2 --seed 3 --seconds 20 --autoplay --trace " +
                  (dir_ / "l2.jsonl").string()),
              0);
    const std::string trace = read(dir_ / "l2.jsonl");
    EXPECT_EQ(trace.rfind(R"({"event":"scene","frame":0,"name":"Scene with downsize images"})", 0),
              0u)
        << "straight into the game scene";
    EXPECT_NE(trace.find(R"("bounce":1,"camera_size":9.5,"event":"bounce")"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find(R"("lanes":[0,8])"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(R"("lanes":[3,5])"), std::string::npos) << trace;
    {
        std::ostringstream diag;
        const SettingsStore stored(dir_ / "data" / "settings.db", diag);
        EXPECT_EQ(stored.read("Current_Level"), 1);
        EXPECT_EQ(stored.read("Mission_Mode"), 1);
    }
    ASSERT_EQ(run(headless() + missions + " --level endless --frames 10"), 0);
    {
        std::ostringstream diag;
        const SettingsStore stored(dir_ / "data" / "settings.db", diag);
        EXPECT_EQ(stored.read("Current_Level"), 100);
        EXPECT_EQ(stored.read("Mission_Mode"), 0);
    }

    // A level the catalogue does not have, or a catalogue that cannot be used, stops the run.
    std::string err;
    EXPECT_EQ(run(headless() + missions + " --level 3 --frames 1", &err), 2);
    EXPECT_NE(err.find("--level 3: the mission catalogue"), std::string::npos) << err;
    EXPECT_NE(err.find("has 2 missions"), std::string::npos) << err;
    EXPECT_EQ(
        run(headless() + " --missions " + (dir_ / "none.json").string() + " --frames 1", &err), 2);
    EXPECT_NE(err.find("none.json\" cannot be read"), std::string::npos) << err;
    std::ofstream(dir_ / "bad.json") << R"({"mission_data_info_array": [{"mission_id": }]})";
    EXPECT_EQ(run(headless() + " --missions " + (dir_ / "bad.json").string() + " --frames 1", &err),
              2);
    EXPECT_NE(err.find("is not valid JSON at byte 45"), std::string::npos) << err;
}

TEST_F(GameBinary, TheShippedCatalogueIsFoundHeadless) {
    std::string err;
    ASSERT_EQ(run(headless() + " --level 91 --seed 3 --seconds 10 --autoplay --trace " +
                      (dir_ / "l91.jsonl").string(),
                  &err),
              0);
    EXPECT_EQ(err.find("missions:"), std::string::npos) << err;
    EXPECT_NE(read(dir_ / "l91.jsonl").find(R"("lanes":[0,8])"), std::string::npos);
}

}  // namespace
}  // namespace tw
