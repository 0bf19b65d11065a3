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

namespace tw {

class SettingsStore;

// One mission of the catalogue, field for field as the file spells its keys. A key the file
// leaves out keeps the zero value given here.
struct Mission_data {
    std::int32_t mission_id = 0;
    bool mission_started = false;
    std::string mission_name;
    std::int32_t mission_berries_to_collect = 0;
    std::int32_t mission_brick_start_count = 0;
    std::int32_t mission_brick_end_count = 0;
    std::vector<std::int32_t> mission_berries_spawn_probability;  // solid brick, water brick
    bool mission_magnet_avail_ingame = false;
    bool mission_bonus_avail_ingame = false;
    bool mission_slowmotion_avail_ingame = false;
    bool mission_bubble_avail_ingame = false;
    std::int32_t mission_powerup_magnet_start_at = 0;  // bounce; 0 follows the fixed list
    std::int32_t mission_powerup_magnet_at_every = 0;  // bounces between offers
    std::vector<std::int32_t> mission_powerup_magnet_only_at;
    std::vector<std::int32_t> mission_magnet_spawn_prob;
    std::vector<std::int32_t> mission_magnet_spawn_distance;
    std::vector<std::int32_t> mission_powerup_bonus_only_at_this_jumps;
    std::vector<std::int32_t> mission_bonus_spawn_prob;
    std::vector<std::int32_t> mission_bonus_spawn_distance;
    std::vector<std::int32_t> mission_powerup_bubble_only_at_this_jumps;
    std::vector<std::int32_t> mission_bubble_spawn_prob;
    std::vector<std::int32_t> mission_bubble_spawn_distance;
    std::vector<std::int32_t> mission_powerup_slowmotion_only_at_this_jumps;
    std::vector<std::int32_t> mission_slowmotion_spawn_prob;
    std::vector<std::int32_t> mission_slowmotion_spawn_distance;
    bool mission_owl1_active_ingame = false;
    std::int32_t mission_owl1_spawn_at = 0;              // bounce; 0 is bounce 20
    std::vector<std::int32_t> mission_owl1_attack_prob;  // inclusive range within 1..100
    bool mission_owl2_active_ingame = false;
    std::int32_t mission_owl2_spawn_at = 0;  // bounce; 0 is bounce 26
    std::vector<std::int32_t> mission_owl2_attack_prob;
    std::int32_t mission_completion_time = 0;  // seconds
    std::string mission_completion_word;
    bool mission_completion_only_true_alphabets = false;
    std::vector<std::int32_t> mission_letters_spawn_prob;
    std::vector<std::int32_t> mission_letters_spawn_distance;
};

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

    std::int32_t mission_id = 0;
    bool mission_started = false;
    std::string mission_name;
    std::int32_t mission_target_value_of_berries = 0;
    std::int32_t mission_brick_start_count = 0;
    std::int32_t mission_brick_end_count = 0;
    std::vector<std::int32_t> mission_berries_spawn_probability;
    bool mission_magnet_avail_ingame = false;
    bool mission_bonus_avail_ingame = false;
    bool mission_slowmotion_avail_ingame = false;
    bool mission_bubble_avail_ingame = false;
    std::int32_t mission_powerup_magnet_start_at = 0;
    std::int32_t mission_powerup_magnet_at_every = 0;
    std::vector<std::int32_t> mission_powerup_magnet_only_at;
    std::vector<std::int32_t> mission_magnet_spawn_prob;
    std::vector<std::int32_t> mission_magnet_spawn_distance;
    std::vector<std::int32_t> mission_powerup_bonus_only_at_this_jumps;
    std::vector<std::int32_t> mission_bonus_spawn_prob;
    std::vector<std::int32_t> mission_bonus_spawn_distance;
    std::vector<std::int32_t> mission_powerup_bubble_only_at_this_jumps;
    std::vector<std::int32_t> mission_bubble_spawn_prob;
    std::vector<std::int32_t> mission_bubble_spawn_distance;
    std::vector<std::int32_t> mission_powerup_slowmotion_only_at_this_jumps;
    std::vector<std::int32_t> mission_slowmotion_spawn_prob;
    std::vector<std::int32_t> mission_slowmotion_spawn_distance;
    bool mission_owl1_active_ingame = false;
    std::int32_t mission_owl1_spawn_at = 0;
    std::vector<std::int32_t> mission_owl1_attack_prob;
    bool mission_owl2_active_ingame = false;
    std::int32_t mission_owl2_spawn_at = 0;
    std::vector<std::int32_t> mission_owl2_attack_prob;
    std::int32_t mission_completion_time = 0;
    std::string mission_completion_word;
    bool mission_completion_only_true_alphabets = false;
    std::vector<std::int32_t> mission_letters_spawn_prob;
    std::vector<std::int32_t> mission_letters_spawn_distance;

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
