// The catalogue reader and the mission configuration it fills at the game scene's load: exact
// key names, zero values for what is missing, and one line naming the file for a catalogue
// that cannot be used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "missions/JsonDataController.h"
#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "platform/SettingsStore.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class CatalogueFile : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ =
            fs::temp_directory_path() / ("tw-missions-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& text, const std::string& name = "Missions.json") {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    // A catalogue of these records, in level order.
    fs::path catalogue(const std::vector<std::string>& records) {
        std::string text = R"({"mission_data_info_array": [)";
        for (std::size_t i = 0; i < records.size(); ++i) {
            text += (i ? "," : "") + records[i];
        }
        return write(text + "]}");
    }
    // Reads `file` for the stored level as the game does; the diagnostic log in `diag`.
    Mission_Data_Manager read(const fs::path& file, int level) {
        store_.write(keys::kCurrentLevel, level);
        Mission_Data_Manager reader(file, store_, diag_);
        reader.data_retriver_Function();
        return reader;
    }

    fs::path dir_;
    std::ostringstream diag_;
    SettingsStore store_{{}, diag_};
};

TEST_F(CatalogueFile, PicksTheRecordOfTheStoredLevelUnchanged) {
    const fs::path file = catalogue({R"({"mission_id": 1, "mission_name": "Collect Berries"})",
                                     R"({"mission_id": 2, "mission_name": "Berries in time"})"});
    struct Case {
        int level;
        int id;
        std::string name;
    };
    // No offset, no wrap, no clamp: a level without a record plays an empty mission.
    for (const Case& c : {Case{0, 1, "Collect Berries"}, Case{1, 2, "Berries in time"},
                          Case{2, 0, ""}, Case{100, 0, ""}, Case{-1, 0, ""}}) {
        SCOPED_TRACE(c.level);
        const Mission_Data_Manager reader = read(file, c.level);
        EXPECT_EQ(reader.current_level, c.level);
        EXPECT_EQ(reader.mission_id, c.id);
        EXPECT_EQ(reader.mission_name, c.name);
        EXPECT_FALSE(reader.dataAsJson.empty());
    }
    EXPECT_EQ(diag_.str(), "") << "a level with no record is not an error";
}

TEST_F(CatalogueFile, AbsentKeysAreZeroAndUnknownKeysAreIgnored) {
    const fs::path file = catalogue({R"({
        "mission_id": 7, "mission_berries_to_collect": 12, "mission_completion_time": 45,
        "mission_owl1_attack_prob": [1, 30], "mission_owl1_active_ingame": true,
        "mission_completed": true, "mission_colour": "blue", "nested": {"a": [1.5, "x"]}
    })"});
    const Mission_Data_Manager reader = read(file, 0);
    EXPECT_EQ(reader.mission_id, 7);
    EXPECT_EQ(reader.mission_target_value_of_berries, 12);
    EXPECT_EQ(reader.mission_completion_time, 45);
    EXPECT_EQ(reader.mission_owl1_attack_prob, (std::vector<std::int32_t>{1, 30}));
    EXPECT_TRUE(reader.mission_owl1_active_ingame);
    // Not given: zero values.
    EXPECT_EQ(reader.mission_completion_word, "");
    EXPECT_EQ(reader.mission_brick_start_count, 0);
    EXPECT_FALSE(reader.mission_owl2_active_ingame);
    EXPECT_TRUE(reader.mission_owl2_attack_prob.empty());
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(CatalogueFile, EachReaderParsesTheFileAnew) {
    const fs::path file = catalogue({R"({"mission_id": 1})"});
    EXPECT_EQ(read(file, 0).mission_id, 1);
    catalogue({R"({"mission_id": 5})"});
    EXPECT_EQ(read(file, 0).mission_id, 5);
}

struct Damaged {
    const char* what;
    std::string text;  // empty: no file at all
    std::string says;
};

class DamagedCatalogue : public CatalogueFile, public testing::WithParamInterface<Damaged> {};

TEST_P(DamagedCatalogue, LeavesTheMissionEmptyAndSaysWhyInOneLine) {
    const Damaged& c = GetParam();
    const fs::path file = c.text.empty() ? dir_ / "Missions.json" : write(c.text);
    const Mission_Data_Manager reader = read(file, 0);
    EXPECT_EQ(reader.mission_id, 0);
    EXPECT_EQ(reader.mission_name, "");
    EXPECT_EQ(reader.mission_brick_start_count, 0);
    const std::string line = diag_.str();
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCatalogue,
    testing::Values(
        Damaged{"missing file", "", "cannot be read"},
        // Byte 40 is where the parser found the missing comma; its own message follows.
        Damaged{"syntax error", R"({"mission_data_info_array": [{"a": 1 "b": 2}]})",
                "is not valid JSON at byte 40: [json.exception.parse_error.101]"},
        Damaged{"cut short", R"({"mission_data_info_array": [)", "is not valid JSON at byte"},
        Damaged{"an array, not an object", R"([{"mission_id": 1}])", "is not a JSON object"},
        Damaged{"the list under another name", R"({"missions": [{"mission_id": 1}]})",
                "has no list \"mission_data_info_array\""},
        Damaged{"the list not a list", R"({"mission_data_info_array": {"mission_id": 1}})",
                "has no list"},
        Damaged{"a record not an object", R"({"mission_data_info_array": [{}, 3]})",
                "mission 1 (level 2) is not an object"},
        Damaged{"a number as text", R"({"mission_data_info_array": [{"mission_id": "one"}]})",
                "\"mission_id\" takes a whole number from -2147483648 to 2147483647, not "
                "'\"one\"'"},
        Damaged{"a fraction", R"({"mission_data_info_array": [{"mission_completion_time": 2.5}]})",
                "not '2.5'"},
        Damaged{"too large", R"({"mission_data_info_array": [{"mission_id": 3000000000}]})",
                "not '3000000000'"},
        Damaged{"a flag as a number",
                R"({"mission_data_info_array": [{"mission_owl1_active_ingame": 1}]})",
                "takes true or false"},
        Damaged{"a list with text",
                R"({"mission_data_info_array": [{"mission_owl1_attack_prob": [1, "x"]}]})",
                "takes a list of whole numbers"},
        // The parser throws another kind of error for this, with no byte.
        Damaged{"a number beyond any double",
                R"({"mission_data_info_array": [{"mission_id": 1)" + std::string(400, '0') + "}]}",
                "is not valid JSON: [json.exception.out_of_range.406] number overflow"},
        // What the parser quotes of the text is escaped, so the line stays clean.
        Damaged{"a control byte where the parser stopped",
                "{\"mission_data_info_array\": [{\"mission_started\": fa\x7f}]}",
                "last read: '\"mission_started\": fa\\x7F'"}),
    [](const testing::TestParamInfo<Damaged>& param) {
        std::string name;
        for (const char ch : std::string(param.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// The configuration of the real game scene, filled from the catalogue at its load.
TEST_F(CatalogueFile, TheGameSceneCopiesTheRecordOfItsLevel) {
    const fs::path file = catalogue(
        {R"({"mission_id": 1})",
         R"({"mission_id": 2, "mission_name": "Berries in time", "mission_berries_to_collect": 9,
             "mission_completion_time": 45, "mission_brick_start_count": 5,
             "mission_brick_end_count": 9, "mission_powerup_magnet_only_at": [1, 2, 3],
             "mission_owl2_active_ingame": true, "mission_owl2_attack_prob": [1, 40]})"});
    test::GameHarness game(2, kMissionModeOn, file, 1);
    const JsonDataController& config = *game.parts.mission;
    EXPECT_EQ(config.mission_id, 2);
    EXPECT_EQ(config.mission_name, "Berries in time");
    EXPECT_EQ(config.mission_target, 9);
    EXPECT_FLOAT_EQ(config.time_to_complete_mission, 45.0f);
    EXPECT_EQ(config.mission_word_to_collect, "");
    EXPECT_EQ(config.brick_start_count, 5);
    EXPECT_EQ(config.brick_end_count, 9);
    EXPECT_TRUE(config.mission_owl2_active_ingame);
    EXPECT_EQ(config.mission_owl2_attack_prob, (std::vector<std::int32_t>{1, 40}));
    // The copied magnet list goes no further: the magnet keeps its own fixed schedule.
    EXPECT_FALSE(config.mission_magnet_avail_ingame);
    EXPECT_EQ(config.mission_powerup_magnet_start_at, 0);
    // Already in play from the first bounce: five bricks, lanes 2..6.
    game.frames(1);
    EXPECT_EQ(game.ball().leftLane, 2);
    EXPECT_EQ(game.ball().RightLane, 6);
    EXPECT_EQ(game.diagnostics(), "");
}

TEST_F(CatalogueFile, ADamagedCatalogueStillLoadsTheGameSceneWithAnEmptyMission) {
    const fs::path file = write(R"({"mission_data_info_array": [{"mission_id": 1,}]})");
    test::GameHarness game(2, kMissionModeOn, file, 0);
    EXPECT_EQ(game.parts.mission->mission_id, 0);
    EXPECT_EQ(game.parts.mission->mission_name, "");
    EXPECT_EQ(game.loads, 1);
    game.frames(30);
    const std::string diag = game.diagnostics();
    EXPECT_NE(diag.find("missions: the catalogue \"" + file.string() + "\""), std::string::npos)
        << diag;
    EXPECT_NE(diag.find("at byte"), std::string::npos) << diag;
}

}  // namespace
}  // namespace tw
