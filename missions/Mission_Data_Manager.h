#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "missions/MissionFieldList.h"

namespace tw {

class SettingsStore;

// One mission of the catalogue, field for field as the file spells its keys
// (missions/MissionFieldList.h). A key the file leaves out keeps the zero value.
struct Mission_data {
#define TW_RECORD_FIELD(type, key, member, config) type key{};
    TW_MISSION_FIELDS(TW_RECORD_FIELD)
#undef TW_RECORD_FIELD
};
// The record's JSON binding: every listed key; a key left out keeps the zero value.
void to_json(nlohmann::json& j, const Mission_data& m);
void from_json(const nlohmann::json& j, Mission_data& m);

// The whole catalogue: the missions in level order, entry 0 is level 1.
struct mission_data_info {
    std::vector<Mission_data> mission_data_info_array;
};

// Reads the catalogue and picks the mission of the stored level. Parses the file anew on
// every call; nothing is cached between readers.
//
// A level with no record leaves every field at its zero value. So does a catalogue that is
// missing or damaged, which also says so in one line on `diag`: the game plays on, with an
// empty mission, rather than failing in a way that looks like success.
class Mission_Data_Manager {
public:
    Mission_Data_Manager(std::filesystem::path catalogue, const SettingsStore& store,
                         std::ostream& diag);

    // Reads Current_Level, loads and checks the whole catalogue and copies that record.
    void data_retriver_Function();

    std::int32_t current_level = 0;
    std::string dataAsJson;  // the raw text of the catalogue

    // The record's fields, as the catalogue holds them for the stored level.
#define TW_READER_FIELD(type, key, member, config) type member{};
    TW_MISSION_FIELDS(TW_READER_FIELD)
#undef TW_READER_FIELD

private:
    void copy(const Mission_data& record);

    std::filesystem::path catalogue_;
    const SettingsStore& store_;
    std::ostream& diag_;
};

// Reads a whole catalogue file into records. On a missing file or a text that is not a
// catalogue returns false with `error` saying what and where (the file is not named in it).
bool readMissionCatalogue(const std::filesystem::path& file, std::string& text,
                          mission_data_info& catalogue, std::string& error);
// The same for a catalogue's text already read.
bool parseMissionCatalogue(const std::string& text, mission_data_info& catalogue,
                           std::string& error);

// "is not valid JSON at byte N: <the parser's message>" (no byte for a number too large for
// any double, which the parser reports without one), with what the parser quotes of the text
// escaped, so the message stays one clean line whatever bytes the file holds.
std::string notJsonMessage(std::optional<std::size_t> byte, std::string_view parserMessage);

// What is wrong with `value` under a record's `key`: "takes a list of whole numbers, not
// '[1.5]'", or empty when the value fits the key's field or the key is not one the game knows.
std::string wrongMissionValue(const std::string& key, const nlohmann::json& value);

// A record object as the reader copies it, with every key whose value does not fit taken as
// left out.
Mission_data missionFromRecord(const nlohmann::json& record);

}  // namespace tw
