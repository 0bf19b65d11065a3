// Level 1 played from the menu to the quit confirmation with the keyboard alone and with a
// gamepad alone, as input files run by the game itself; and the recording of such a run
// replays to the same trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct PlayFile {
    std::string name;
    std::string pressLine;  // what the file's presses show as in the trace
    // What must happen, in this order (each a piece of one trace line).
    std::vector<std::string> milestones;
};

void PrintTo(const PlayFile& file, std::ostream* out) {
    *out << file.name;
}

// Menu, briefing, the run, the win panel and the quit confirmation, in the order a player
// meets them.
std::vector<std::string> levelOneMilestones(const std::vector<std::string>& duringTheRun) {
    std::vector<std::string> m = {
        R"({"event":"scene","frame":0,"name":"MainMenu"})",
        R"("focus","frame":131,"name":"Tap_To_Play_Button")",
        R"("handler":"Tap_To_Play_Button")",
        R"("event":"scene","frame":151,"name":"Scene with downsize images")",
        R"("focus","frame":201,"name":"InGame_Back_Button")",
        R"("focus","frame":211,"name":"InGame_Play_Button")",
        R"("handler":"InGamePlayButton")",
        R"("handler":"Tap_to_Play_ingame")",
    };
    m.insert(m.end(), duringTheRun.begin(), duringTheRun.end());
    const std::vector<std::string> end = {
        R"("event":"lane")",
        R"("kind":"Collect Berries","letters":0,"level":0)",
        R"("name":"Finish_Buttons_Won","shown":true)",
        R"("name":"Home_Button_Won")",
        R"("name":"Mission_Next_Button")",
        R"("name":"Quit_Pannel","shown":true)",
        R"("focus")",
        R"("focus")",
    };
    m.insert(m.end(), end.begin(), end.end());
    return m;
}

class KeysAndPadPlay : public testing::TestWithParam<PlayFile> {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("tw-keys-" + std::to_string(getpid()) + "-" +
                                         std::to_string(std::hash<std::string>{}(GetParam().name)));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    int run(const std::string& args) const {
        return test::shellStatus(
            "cd " + dir_.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
            TW_TUMBLEWICK_BINARY + " --headless " + args + " >stdout.txt 2>stderr.txt");
    }
    std::string read(const std::string& name) const { return test::fileText(dir_ / name); }

    fs::path dir_;
};

TEST_P(KeysAndPadPlay, WinsLevelOneFromTheMenuToTheQuitConfirmation) {
    const PlayFile& file = GetParam();
    const fs::path input = fs::path(TW_PLAY_FILES_DIR) / file.name;
    ASSERT_EQ(run("--seed 7 --data-dir data --input " + input.string() +
                  " --trace trace.jsonl --record run.rec --frames 640"),
              0)
        << read("stderr.txt");
    const std::string trace = read("trace.jsonl");
    std::size_t at = 0;
    for (const std::string& milestone : file.milestones) {
        const std::size_t found = trace.find(milestone, at);
        ASSERT_NE(found, std::string::npos)
            << "not found after offset " << at << ": " << milestone << "\n"
            << trace.substr(at, 3000);
        at = found + milestone.size();
    }
    // Every press came from the file's keys or buttons; none missed its button.
    EXPECT_NE(trace.find(file.pressLine), std::string::npos);
    EXPECT_EQ(trace.find("\"missed\""), std::string::npos);
    EXPECT_EQ(trace.find("\"what\":\"lost\""), std::string::npos);

    // The recording keeps the keys and buttons: its replay is the same run.
    ASSERT_EQ(run("--replay run.rec --trace replay.jsonl"), 0) << read("stderr.txt");
    EXPECT_EQ(read("replay.jsonl"), trace);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeysAndPadPlay,
    testing::Values(PlayFile{"keyboard-only.txt", R"({"event":"key","frame":150,"name":"Return"})",
                             levelOneMilestones({})},
                    PlayFile{"gamepad-only.txt", R"({"button":"a","event":"pad","frame":150})",
                             levelOneMilestones({R"("name":"Pause_Pannel","shown":true)",
                                                 R"("handler":"Paused_Button")",
                                                 R"("handler":"Resume_Button_Function")"})}),
    [](const testing::TestParamInfo<PlayFile>& param) {
        return param.param.name.substr(0, param.param.name.find('-'));
    });

}  // namespace
}  // namespace tw
