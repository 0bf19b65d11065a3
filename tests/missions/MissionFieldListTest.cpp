// The mission's fields are one list: the record, its JSON binding, the reader's copy and the
// catalogue generator all follow it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "missions/MissionFieldList.h"
#include "missions/Mission_Data_Manager.h"

namespace tw {
namespace {

std::vector<std::string> listedKeys() {
    std::vector<std::string> keys;
#define TW_LISTED_KEY(type, key, member, config) keys.push_back(#key);
    TW_MISSION_FIELDS(TW_LISTED_KEY)
#undef TW_LISTED_KEY
    return keys;
}

std::vector<std::string> writtenKeys() {
    std::vector<std::string> keys = listedKeys();
#define TW_UNREAD_KEY(key) keys.push_back(#key);
    TW_MISSION_UNREAD_KEYS(TW_UNREAD_KEY)
#undef TW_UNREAD_KEY
    return keys;
}

// scripts/make-missions.py writes the shipped catalogue: each of its records holds the listed
// keys in the listed order (then the unread ones), so a field added to one and not the other
// shows here.
TEST(MissionFieldList, TheGeneratorWritesEveryListedKeyInOrder) {
    std::ifstream in(std::string(TW_SOURCE_ASSETS_DIR) + "/Missions.json");
    ASSERT_TRUE(in);
    const auto catalogue = nlohmann::ordered_json::parse(in);
    const auto& records = catalogue.at("mission_data_info_array");
    ASSERT_EQ(records.size(), 101u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<std::string> keys;
        for (const auto& item : records[i].items()) {
            keys.push_back(item.key());
        }
        EXPECT_EQ(keys, writtenKeys()) << "record " << i;
    }
}

// The binding writes each listed key and reads each back into its own field.
TEST(MissionFieldList, EveryFieldGoesThroughTheJsonBindingAndTheReadersCopy) {
    nlohmann::json record;
    int n = 0;
    for (const std::string& key : listedKeys()) {
        ++n;
        const nlohmann::json zero = nlohmann::json(Mission_data{})[key];
        record[key] = zero.is_boolean()  ? nlohmann::json(true)
                      : zero.is_string() ? nlohmann::json("v" + std::to_string(n))
                      : zero.is_array()  ? nlohmann::json({n, n + 1})
                                         : nlohmann::json(n);
    }
    const auto read = record.get<Mission_data>();
    EXPECT_EQ(nlohmann::json(read), record);

    mission_data_info catalogue;
    std::string error;
    ASSERT_TRUE(parseMissionCatalogue(nlohmann::json{{"mission_data_info_array", {record}}}.dump(),
                                      catalogue, error))
        << error;
    EXPECT_EQ(nlohmann::json(catalogue.mission_data_info_array.at(0)), record);
}

}  // namespace
}  // namespace tw
