// A recorded run played again gives the same trace: from a window with its uneven frame
// times to a headless replay, and from the recorded stored settings, not the player's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "missions/StoredKeys.h"
#include "platform/SettingsStore.h"
#include "tests/support/ScratchFile.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class RecordReplay : public testing::Test {
protected:
    // Runs `prefix` (environment, a virtual display) then the game with `args`; stderr
    // lands in err_.
    int run(const std::string& prefix, const std::string& args) {
        const std::string command = "cd " + dir_.string() + " && " + prefix + " " +
                                    TW_TUMBLEWICK_BINARY + " " + args + " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        err_ = read("stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
    }

    test::ScratchDir scratch_{"replay"};
    const fs::path dir_ = scratch_.path();
    std::string err_;
};

TEST_F(RecordReplay, AWindowedRunReplaysHeadlessToTheSameTrace) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    write("script.txt",
          "2.5s press Tap_To_Play_Button\n3.0s press InGame_Play_Button\n3.5s press Tap_To_Play_1\n"
          "4.0s 0 began 100 500\n4.4s 0 ended 100 500\n4.8s 0 began 420 500\n"
          "5.0s 0 moved 430 520\n5.2s 0 ended 430 520\n5.5s back\n");
    ASSERT_EQ(run("env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
                  "1080x1920x24'",
                  "--data-dir data --input script.txt --record rec.txt --trace a.jsonl "
                  "--frames 400"),
              0)
        << err_;
    // The window's own lines (its size on this display, full screen) belong to the window,
    // not to the run: a headless replay has none.
    std::istringstream windowed(read("a.jsonl"));
    std::string recorded;
    int windowLines = 0;
    for (std::string line; std::getline(windowed, line);) {
        if (line.find(R"("event":"window")") != std::string::npos ||
            line.find(R"("event":"full_screen")") != std::string::npos) {
            ++windowLines;
        } else {
            recorded += line + "\n";
        }
    }
    EXPECT_EQ(windowLines, 1) << "the window's size at the start";
    ASSERT_NE(recorded.find("\"name\":\"Tap_To_Play_Button\""), std::string::npos) << recorded;
    ASSERT_EQ(recorded.find("\"missed\":true"), std::string::npos)
        << "a press the script missed is traced by the script, which a replay does not run";

    // The window's steps are whatever the machine gave: uneven, which is what is replayed.
    std::istringstream rec(read("rec.txt"));
    std::set<std::string> steps;
    int frames = 0;
    for (std::string line; std::getline(rec, line);) {
        if (line.starts_with("frame ")) {
            ++frames;
            steps.insert(line.substr(6, line.find(' ', 6) - 6));
        }
    }
    EXPECT_EQ(frames, 400);
    EXPECT_GT(steps.size(), 1u);

    ASSERT_EQ(run("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                  "--headless --replay rec.txt --trace b.jsonl"),
              0)
        << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(read("b.jsonl"), recorded);
}

TEST_F(RecordReplay, AReplayStartsFromTheRecordedSettingsAndLeavesThePlayersAlone) {
    const std::string env =
        "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + (dir_ / "home").string();
    // A player who has reached level 40: the menu's play button starts that mission.
    ASSERT_EQ(run(env, "--headless --data-dir data --level 40 --frames 2"), 0) << err_;
    write("script.txt",
          "3.0s press Tap_To_Play_Button\n4.0s 0 began 100 500\n4.2s 0 ended 100 500\n");
    ASSERT_EQ(run(env,
                  "--headless --data-dir data --input script.txt --record rec.txt --trace "
                  "a.jsonl --frames 300"),
              0)
        << err_;
    const std::string recorded = read("a.jsonl");
    ASSERT_NE(recorded.find("level_40_started"), std::string::npos) << recorded;
    EXPECT_NE(read("rec.txt").find("setting Current_Level 39\n"), std::string::npos);

    ASSERT_EQ(run(env, "--headless --replay rec.txt --trace b.jsonl"), 0) << err_;
    EXPECT_EQ(read("b.jsonl"), recorded);
    EXPECT_FALSE(fs::exists(dir_ / "home" / "tumblewick")) << "the player's data folder was used";

    // Pointed at a folder of its own on purpose, a replay uses it and says how it differs.
    ASSERT_EQ(run(env, "--headless --replay rec.txt --data-dir fresh --trace c.jsonl"), 0);
    EXPECT_NE(err_.find("Current_Level is 0 in"), std::string::npos) << err_;
    EXPECT_NE(err_.find("but was 39 in the recorded run"), std::string::npos) << err_;
    EXPECT_NE(read("c.jsonl"), recorded) << "the stored level decides which mission is played";
}

// Every file of a folder and a hash of its bytes (a failure names the files that changed).
std::map<std::string, std::size_t> folderContents(const fs::path& dir) {
    std::map<std::string, std::size_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files[fs::relative(entry.path(), dir).string()] = std::hash<std::string>{}(s.str());
        }
    }
    return files;
}

// Pointed at a player's folder, a replay starts from its settings and plays on a private
// copy: the player who reached level 43 is still there after a replay that wins level 1.
TEST_F(RecordReplay, AReplayOnAPlayersFolderLeavesEveryFileOfItAsItWas) {
    fs::create_directories(dir_ / "tmp");
    const std::string env =
        "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TMPDIR=" + (dir_ / "tmp").string();
    ASSERT_EQ(run(env,
                  "--headless --data-dir recorded --level 1 --autoplay --seconds 60 "
                  "--record rec.txt --trace a.jsonl"),
              0)
        << err_;
    const std::string recorded = read("a.jsonl");
    ASSERT_NE(recorded.find("\"what\":\"won\""), std::string::npos) << recorded;

    ASSERT_EQ(run(env, "--headless --data-dir player --level 43 --seconds 5"), 0) << err_;
    const auto before = folderContents(dir_ / "player");
    ASSERT_TRUE(before.contains("settings.db"));
    ASSERT_EQ(run(env, "--headless --replay rec.txt --data-dir player --trace b.jsonl"), 0) << err_;
    EXPECT_NE(read("b.jsonl").find("\"what\":\"won\""), std::string::npos)
        << "the replay wins level 1 as the recorded run did";
    EXPECT_NE(err_.find("Current_Level is 42 in"), std::string::npos) << err_;
    EXPECT_EQ(folderContents(dir_ / "player"), before);
    std::ostringstream diag;
    EXPECT_EQ(SettingsStore(dir_ / "player" / "settings.db", diag).read(keys::kCurrentLevel), 42);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the private copy is removed at the end";
}

// A recording keeps what identifies its catalogue's content: the same path holding other
// missions stops the replay with status 2 instead of playing another game without a word. A
// version 1 recording, which knows only the path, still plays.
TEST_F(RecordReplay, AReplayWithAnEditedCatalogueSaysSoAndStops) {
    const std::string env = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    write("m.json", test::fileText(fs::path(TW_SOURCE_ASSETS_DIR) / "Missions.json"));
    ASSERT_EQ(run(env,
                  "--headless --data-dir d --missions m.json --level 1 --autoplay --seed 1 "
                  "--frames 600 --record rec.txt --trace a.jsonl"),
              0)
        << err_;
    const std::string recording = read("rec.txt");
    ASSERT_NE(recording.find("\ncatalogue "), std::string::npos) << recording.substr(0, 400);

    // Level 1 wants one berry more now (seed 1 wins it within the 600 frames, so the edited
    // level plays differently).
    std::string edited = read("m.json");
    const std::string key = "\"mission_berries_to_collect\": ";
    const std::size_t at = edited.find(key);  // level 1's, the first record's
    ASSERT_NE(at, std::string::npos);
    const std::size_t digits = at + key.size();
    const std::size_t end = edited.find_first_not_of("0123456789", digits);
    const int berries = std::stoi(edited.substr(digits, end - digits));
    edited.replace(digits, end - digits, std::to_string(berries + 1));
    write("m.json", edited);
    EXPECT_EQ(run(env, "--headless --replay rec.txt --trace b.jsonl"), 2);
    EXPECT_NE(err_.find("rec.txt: the run was recorded with another mission catalogue than "
                        "\"m.json\" holds now"),
              std::string::npos)
        << err_;
    EXPECT_FALSE(fs::exists(dir_ / "b.jsonl")) << "nothing was played";

    // Without the lines a version 2 recording adds, the replay plays, checking nothing.
    std::string old;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("catalogue ") && !line.starts_with("culture ")) {
            old += (old.empty() ? "tumblewick-recording 1" : line) + "\n";
        }
    }
    write("old.txt", old);
    EXPECT_EQ(run(env, "--headless --replay old.txt --trace c.jsonl"), 0) << err_;
    write("m.json", test::fileText(fs::path(TW_SOURCE_ASSETS_DIR) / "Missions.json"));
    EXPECT_EQ(run(env, "--headless --replay rec.txt --trace d.jsonl"), 0) << err_;
    EXPECT_TRUE(read("d.jsonl") == read("a.jsonl"));
    EXPECT_TRUE(read("c.jsonl") != read("a.jsonl")) << "the old one played the edited level";
}

TEST_F(RecordReplay, ABadRecordingIsRefusedWithItsLine) {
    write("rec.txt",
          "tumblewick-recording 1\nseed 1\nclock simulated 0\nlevel none\nads fill=1\n"
          "missions shipped\nframe 0.1 touch 0 slide 1 2\n");
    EXPECT_EQ(run("env SDL_VIDEODRIVER=dummy", "--headless --replay rec.txt"), 2);
    EXPECT_NE(err_.find("rec.txt: line 7: touch phase 'slide'"), std::string::npos) << err_;
    write("rec.txt",
          "tumblewick-recording 1\nseed 1\nclock simulated 0\nlevel none\nads fill=1\n"
          "missions shipped\nsetting Volume 0\nframe 0.1\n");
    EXPECT_EQ(run("env SDL_VIDEODRIVER=dummy", "--headless --replay rec.txt"), 2);
    EXPECT_NE(err_.find("the recording has no setting Mission_Mode"), std::string::npos) << err_;
}

}  // namespace
}  // namespace tw
