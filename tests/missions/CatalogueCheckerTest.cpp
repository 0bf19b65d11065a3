// The catalogue checker: one fault of each kind in an otherwise sound catalogue gives one line,
// at the line and column of the value at fault; files that are not catalogues stop it early.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CheckMissionsCommand.h"

namespace tw {
namespace {

// Sound records: every power-up offered and both owls in, so that each rule can be broken
// by changing one value.
nlohmann::json soundRecord(std::size_t i) {
    const char* kind = i < 4     ? "Collect Berries"
                       : i < 8   ? "Survival - Survive the time"
                       : i < 18  ? "Berries in time"
                       : i < 21  ? "Collect Alphabets"
                       : i < 100 ? "Collect Berries With Magnet"
                                 : "Endless";
    const std::string name = kind;
    const bool berries = name == "Collect Berries" || name == "Berries in time" ||
                         name == "Collect Berries With Magnet";
    const bool timed = name == "Berries in time" || name == "Survival - Survive the time";
    nlohmann::json r = {
        {"mission_id", i + 1},
        {"mission_name", name},
        {"mission_berries_to_collect", berries ? 5 : 0},
        {"mission_brick_start_count", 5},
        {"mission_brick_end_count", 9},
        {"mission_berries_spawn_probability", {9, 1}},
        {"mission_completion_time", timed ? 30 : 0},
        {"mission_completion_word", name == "Collect Alphabets" ? "SUN" : ""},
        {"mission_letters_spawn_prob", {1}},
        {"mission_letters_spawn_distance", {0}},
        {"mission_powerup_magnet_start_at", 5},
        {"mission_powerup_magnet_at_every", 5},
        {"mission_powerup_magnet_only_at", {10}},
        {"mission_owl1_active_ingame", true},
        {"mission_owl1_spawn_at", 20},
        {"mission_owl1_attack_prob", {1, 20}},
        {"mission_owl2_active_ingame", true},
        {"mission_owl2_spawn_at", 26},
        {"mission_owl2_attack_prob", {1, 20}},
    };
    for (const std::string p : {"magnet", "bonus", "bubble", "slowmotion"}) {
        r["mission_" + p + "_avail_ingame"] = true;
        r["mission_" + p + "_spawn_prob"] = {5, 3};
        r["mission_" + p + "_spawn_distance"] = {2, 1};
        if (p != "magnet") {
            r["mission_powerup_" + p + "_only_at_this_jumps"] = {0};
        }
    }
    return r;
}

// One change to one record. The record keeps its line (line 2 + index, the catalogue's own
// line first); the changed key, when given, moves to a line of its own after it, at column 1.
struct Change {
    std::size_t record;
    std::string key;
    std::optional<std::string> value;  // raw JSON; none: the key is left out
    bool keepOld = false;              // leave the old key in place too
};

std::string catalogueText(std::size_t records, const std::optional<Change>& change) {
    std::string text = "{\"mission_data_info_array\": [\n";
    for (std::size_t i = 0; i < records; ++i) {
        nlohmann::json r = soundRecord(i);
        std::string line;
        if (change && change->record == i) {
            if (!change->keepOld) {
                r.erase(change->key);
            }
            line = r.dump();
            if (change->value) {
                line.pop_back();
                line += ",\n\"" + change->key + "\": " + *change->value + "}";
            }
        } else {
            line = r.dump();
        }
        text += line + (i + 1 < records ? ",\n" : "\n");
    }
    return text + "]}\n";
}

class CheckMissions : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        const std::string file =
            ::testing::TempDir() + "check-missions-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        std::ofstream(file, std::ios::binary) << text;
        files_.push_back(file);
        return file;
    }
    void TearDown() override {
        for (const std::string& f : files_) {
            std::filesystem::remove(f);
        }
    }

    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return runCheckMissions(args, out, err);
    }

    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::ostringstream out;
    std::ostringstream err;

private:
    std::vector<std::string> files_;
};

TEST_F(CheckMissions, ASoundCatalogueIsClean) {
    const std::string file = write(catalogueText(101, std::nullopt));
    EXPECT_EQ(run({file}), 0) << out.str();
    EXPECT_EQ(out.str(), file + ": 101 records, no problems\n");
    EXPECT_EQ(err.str(), "");
}

struct Fault {
    const char* rule;
    Change change;
    std::size_t line;
    std::size_t column;
    const char* says;
};

// A key moved to the line after record N sits on line N + 3; its value starts after
// `"key": `, at column length(key) + 5. A key left out is reported at its record's brace.
const Fault kFaults[] = {
    {"id is the level", {6, "mission_id", "8"}, 9, 15, "must be 7, the level"},
    {"endless id shows ads", {100, "mission_id", "2"}, 103, 15, "must be above 3"},
    {"id left out", {6, "mission_id", std::nullopt}, 8, 1, "must be 7, the level"},
    {"name among the kinds",
     {30, "mission_name", "\"Collect Berry\""},
     33,
     17,
     "one of the mission kinds"},
    {"first of its kind at its page",
     {8, "mission_name", "\"Collect Berries\""},
     11,
     17,
     "must be \"Berries in time\": its introduction page is shown at level 9"},
    {"kind before its page",
     {2, "mission_name", "\"Collect Alphabets\""},
     5,
     17,
     "must not be \"Collect Alphabets\" before level 19"},
    {"row width", {40, "mission_brick_start_count", "4"}, 43, 30, "must be 3, 5, 7 or 9"},
    {"row end width", {40, "mission_brick_end_count", "11"}, 43, 28, "must be 3, 5, 7 or 9"},
    {"start not above end",
     {40, "mission_brick_end_count", "3"},
     43,
     28,
     "must be at least the start count, 5"},
    {"two berry weights",
     {10, "mission_berries_spawn_probability", "[9]"},
     13,
     38,
     "must hold two weights"},
    {"word capitals",
     {19, "mission_completion_word", "\"Sun\""},
     22,
     28,
     "capitals A to Z only: the game has no letter tile for \"u\", \"n\"; it is \"Sun\""},
    {"word letters without a tile",
     {19, "mission_completion_word", "\"\u00c4\u00d6\u00dcA\u00c4\""},
     22,
     28,
     "no letter tile for \"\\u00c4\", \"\\u00d6\", \"\\u00dc\"; it is"},
    {"word length", {19, "mission_completion_word", "\"BLUEBIRDS\""}, 22, 28, "at most 8 letters"},
    {"word in a letter mission",
     {19, "mission_completion_word", std::nullopt},
     21,
     1,
     "must not be empty in a letter mission; it is missing"},
    {"no word elsewhere", {0, "mission_completion_word", "\"SUN\""}, 3, 28, "must be empty"},
    {"berry target", {0, "mission_berries_to_collect", "0"}, 3, 31, "above 0 in a berry mission"},
    {"no target elsewhere", {4, "mission_berries_to_collect", "3"}, 7, 31, "no berry target"},
    {"time of a timed mission",
     {8, "mission_completion_time", "0"},
     11,
     28,
     "above 0 in a timed mission"},
    {"no time elsewhere", {0, "mission_completion_time", "30"}, 3, 28, "no time limit"},
    {"magnet in a magnet mission",
     {21, "mission_magnet_avail_ingame", "false"},
     24,
     32,
     "must be true in a magnet mission"},
    {"owl range low", {50, "mission_owl1_attack_prob", "[0, 20]"}, 53, 29, "within 1..100"},
    {"owl range high", {50, "mission_owl1_attack_prob", "[1, 101]"}, 53, 29, "within 1..100"},
    {"owl range order", {50, "mission_owl2_attack_prob", "[30, 20]"}, 53, 29, "no larger than"},
    {"owl range entries",
     {50, "mission_owl2_attack_prob", "[1, 20, 30]"},
     53,
     29,
     "must hold two entries"},
    {"owl range left out",
     {50, "mission_owl2_attack_prob", std::nullopt},
     52,
     1,
     "must hold two entries, the attack range, when owl 2 takes part; it is missing"},
    {"owl arrival", {50, "mission_owl1_spawn_at", "0"}, 53, 26, "above 0 when owl 1 takes part"},
    {"schedule of an offer",
     {60, "mission_powerup_bonus_only_at_this_jumps", "[]"},
     63,
     45,
     "at least one bounce when the bonus bag is offered"},
    {"magnet schedule",
     {60, "mission_powerup_magnet_only_at", "[]"},
     63,
     35,
     "at least one bounce when the magnet is offered"},
    {"magnet period",
     {60, "mission_powerup_magnet_at_every", "0"},
     63,
     36,
     "above 0 when the magnet is offered"},
    {"magnet start",
     {60, "mission_powerup_magnet_start_at", "-1"},
     63,
     36,
     "above 0 when the magnet is offered"},
    {"one distance per weight",
     {60, "mission_bubble_spawn_distance", "[2, 1, 0]"},
     63,
     34,
     "one distance per weight of \"mission_bubble_spawn_prob\", 2"},
    {"placement of an offer",
     {60, "mission_slowmotion_spawn_prob", "[]"},
     63,
     34,
     "at least one weight when slow motion is offered"},
    {"weights above 0", {60, "mission_bonus_spawn_prob", "[5, 0]"}, 63, 29, "weights above 0"},
    {"letter placement",
     {19, "mission_letters_spawn_prob", "[]"},
     22,
     31,
     "at least one weight in a letter mission"},
    {"fraction for a number", {70, "mission_id", "71.5"}, 73, 15, "takes a whole number"},
    {"number too large",
     {70, "mission_completion_time", "2147483648"},
     73,
     28,
     "takes a whole number"},
    {"number for a flag", {70, "mission_owl1_active_ingame", "1"}, 73, 31, "takes true or false"},
    {"text for a list",
     {70, "mission_bonus_spawn_prob", "\"5\""},
     73,
     29,
     "takes a list of whole numbers"},
    {"record not an object", {70, "", std::nullopt}, 72, 1, "must be an object"},
    {"key given twice", {70, "mission_id", "71", true}, 73, 1, "given again (first at line 72)"},
};

TEST_F(CheckMissions, EachFaultGivesOneLineAtItsValue) {
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.rule);
        std::string text = catalogueText(101, f.change);
        if (f.change.key.empty()) {
            // The whole record replaced by a number.
            std::istringstream in(catalogueText(101, std::nullopt));
            text.clear();
            std::size_t n = 0;
            for (std::string line; std::getline(in, line); ++n) {
                text += (n == f.change.record + 1 ? std::string("7,") : line) + "\n";
            }
        }
        const std::string file = write(text);
        ASSERT_EQ(run({file}), 1) << out.str() << err.str();
        const std::vector<std::string> lines = outLines();
        ASSERT_EQ(lines.size(), 2u) << out.str();
        const std::string at = file + ":" + std::to_string(f.line) + ":" +
                               std::to_string(f.column) + ": record " +
                               std::to_string(f.change.record) +
                               (f.change.key.empty() ? ": " : ", \"" + f.change.key + "\": ");
        EXPECT_EQ(lines[0].rfind(at, 0), 0u) << lines[0] << "\nexpected to start with " << at;
        EXPECT_NE(lines[0].find(f.says), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], file + ": 101 records, 1 problem");
    }
}

TEST_F(CheckMissions, EveryFaultOfOneFileIsListedInFileOrder) {
    nlohmann::json records = nlohmann::json::array();
    for (std::size_t i = 0; i < 101; ++i) {
        records.push_back(soundRecord(i));
    }
    records[3]["mission_id"] = 9;
    records[3]["mission_brick_start_count"] = 4;
    records[90]["mission_completion_word"] = "abc";
    const std::string file = write(nlohmann::json{{"mission_data_info_array", records}}.dump(1));
    EXPECT_EQ(run({file}), 1);
    const std::vector<std::string> lines = outLines();
    ASSERT_EQ(lines.size(), 5u) << out.str();
    EXPECT_NE(lines[0].find("record 3, \"mission_brick_start_count\""), std::string::npos);
    EXPECT_NE(lines[1].find("record 3, \"mission_id\""), std::string::npos);
    EXPECT_NE(lines[2].find("record 90, \"mission_completion_word\": must be empty"),
              std::string::npos);
    EXPECT_NE(lines[3].find("record 90, \"mission_completion_word\": must hold capitals"),
              std::string::npos);
    EXPECT_EQ(lines[4], file + ": 101 records, 4 problems");
}

struct Shape {
    const char* what;
    std::string text;
    std::string starts;  // after "FILE:"
    const char* says;
};

TEST_F(CheckMissions, TheCatalogueAsAWholeIsCheckedToo) {
    std::string extra = catalogueText(101, std::nullopt);
    extra.replace(extra.rfind("\n]}"), 3, ",\n" + soundRecord(101).dump() + "\n]}");
    const Shape shapes[] = {
        {"not an object", "[1, 2]\n", "1:1: \"mission_data_info_array\": ", "must be an object"},
        {"no list", "{\"missions\": []}\n", "1:1: \"mission_data_info_array\": ", "missing"},
        {"list not a list", "{\n  \"mission_data_info_array\": {}\n}\n",
         "2:30: \"mission_data_info_array\": ", "must be a list"},
        {"no endless record", catalogueText(100, std::nullopt),
         "1:29: \"mission_data_info_array\": ", "holds 100 records"},
        {"a record after the endless one", extra, "103:1: record 101, ", "never reads"},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        const std::string file = write(s.text);
        EXPECT_EQ(run({file}), 1) << err.str();
        const std::vector<std::string> lines = outLines();
        ASSERT_EQ(lines.size(), 2u) << out.str();
        EXPECT_EQ(lines[0].rfind(file + ":" + s.starts, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(s.says), std::string::npos) << lines[0];
    }
}

TEST_F(CheckMissions, AFileThatIsNotJsonOrNotThereGivesTwo) {
    const std::string broken = write("{\"mission_data_info_array\": [\n{\"mission_id\": 1,}\n");
    EXPECT_EQ(run({broken}), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(broken + ": is not valid JSON at byte 48: "), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("syntax error"), std::string::npos) << err.str();

    const std::string missing = ::testing::TempDir() + "no-such-catalogue.json";
    EXPECT_EQ(run({missing}), 2);
    EXPECT_EQ(err.str(), missing + ": cannot be read: there is no such file\n");
    EXPECT_EQ(out.str(), "");
}

// Whatever bytes the file holds, each problem stays on one line of its own: what the file
// spells (a key given twice, the text the parser stopped at) is quoted with \xNN escapes.
TEST_F(CheckMissions, BytesOfTheFileAreQuotedEscaped) {
    struct Case {
        const char* what;
        std::string text;
        int status;
        std::string says;  // in the output (status 1) or the message (status 2)
    };
    const Case cases[] = {
        {"a key with a line break given twice",
         "{\"mission_data_info_array\": [{\"a\\nb\": 1, \"a\\nb\": 2}]}", 1,
         "record 0, \"a\\x0Ab\": given again"},
        {"a control byte where the parser stopped",
         "{\"mission_data_info_array\": [{\"mission_bonus_avail_ingame\": tr\x7f}]}", 2,
         "last read: '\"mission_bonus_avail_ingame\": tr\\x7F'"},
        {"a number beyond any double",
         "{\"mission_data_info_array\": [{\"x\": -1" + std::string(400, '8') + "}]}", 2,
         "is not valid JSON: [json.exception.out_of_range.406] number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = write(c.text);
        EXPECT_EQ(run({file}), c.status) << err.str();
        const std::string said = c.status == 1 ? out.str() : err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind(file + ":", 0), 0u) << line;
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
            })) << line;
        }
    }
}

TEST_F(CheckMissions, AWrongCallSaysWhatIsWrongAndWhereTheUsageIs) {
    const std::pair<std::vector<std::string>, std::string> calls[] = {
        {{}, "needs one catalogue file"},
        {{"a.json", "b.json"}, "takes only one catalogue file, not also 'b.json'"},
        {{""}, "needs a file name, not an empty one"},
        {{"--strict"}, "unknown option '--strict'"},
        {{"a.json", "--help", "-h"}, "--help given twice"}};
    for (const auto& [call, says] : calls) {
        EXPECT_EQ(run(call), 2);
        EXPECT_EQ(err.str(), "tumblewick: check-missions: " + says +
                                 "\ntry 'tumblewick check-missions --help'\n");
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("Usage: tumblewick check-missions FILE"), std::string::npos);
}

}  // namespace
}  // namespace tw
