// A recorded run played again gives the same trace: from a window with its uneven frame
// times to a headless replay, and from the recorded stored settings, not the player's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tw {
namespace {

namespace fs = std::filesystem;

class RecordReplay : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw-replay-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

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

    fs::path dir_;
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
    const std::string recorded = read("a.jsonl");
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
