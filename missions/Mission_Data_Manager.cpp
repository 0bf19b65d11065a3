#include "missions/Mission_Data_Manager.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "missions/StoredKeys.h"
#include "platform/Excerpt.h"
#include "platform/FileReason.h"
#include "platform/SettingsStore.h"

namespace tw {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(
    Mission_data, mission_id, mission_started, mission_name, mission_berries_to_collect,
    mission_brick_start_count, mission_brick_end_count, mission_berries_spawn_probability,
    mission_magnet_avail_ingame, mission_bonus_avail_ingame, mission_slowmotion_avail_ingame,
    mission_bubble_avail_ingame, mission_powerup_magnet_start_at, mission_powerup_magnet_at_every,
    mission_powerup_magnet_only_at, mission_magnet_spawn_prob, mission_magnet_spawn_distance,
    mission_powerup_bonus_only_at_this_jumps, mission_bonus_spawn_prob,
    mission_bonus_spawn_distance, mission_powerup_bubble_only_at_this_jumps,
    mission_bubble_spawn_prob, mission_bubble_spawn_distance,
    mission_powerup_slowmotion_only_at_this_jumps, mission_slowmotion_spawn_prob,
    mission_slowmotion_spawn_distance, mission_owl1_active_ingame, mission_owl1_spawn_at,
    mission_owl1_attack_prob, mission_owl2_active_ingame, mission_owl2_spawn_at,
    mission_owl2_attack_prob, mission_completion_time, mission_completion_word,
    mission_completion_only_true_alphabets, mission_letters_spawn_prob,
    mission_letters_spawn_distance)

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(mission_data_info, mission_data_info_array)

namespace {

constexpr const char* kArrayKey = "mission_data_info_array";

bool isInt32(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() &&
               n <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

bool sameKind(const nlohmann::json& expected, const nlohmann::json& v) {
    if (expected.is_number()) {
        return isInt32(v);
    }
    if (expected.is_boolean()) {
        return v.is_boolean();
    }
    if (expected.is_string()) {
        return v.is_string();
    }
    if (!v.is_array()) {
        return false;
    }
    for (const auto& entry : v) {
        if (!isInt32(entry)) {
            return false;
        }
    }
    return true;
}

const char* kindName(const nlohmann::json& expected) {
    if (expected.is_number()) {
        return "a whole number from -2147483648 to 2147483647";
    }
    if (expected.is_boolean()) {
        return "true or false";
    }
    if (expected.is_string()) {
        return "a text";
    }
    return "a list of whole numbers";
}

// The library would convert 2.5 to 2 and a number too large for its field to something
// else; a designer's typo should be named instead, so every known key is checked first.
bool checkRecords(const nlohmann::json& records, std::string& error) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const nlohmann::json& record = records[i];
        const std::string where =
            "mission " + std::to_string(i) + " (level " + std::to_string(i + 1) + ")";
        if (!record.is_object()) {
            error = where + " is not an object";
            return false;
        }
        for (const auto& [key, value] : record.items()) {
            if (const std::string wrong = wrongMissionValue(key, value); !wrong.empty()) {
                error = where + ": \"" + key + "\" " + wrong;
                return false;
            }
        }
    }
    return true;
}

// Every key the game knows, each with the zero value of its field.
const nlohmann::json& knownKeys() {
    static const nlohmann::json known = Mission_data{};
    return known;
}

}  // namespace

std::string wrongMissionValue(const std::string& key, const nlohmann::json& value) {
    const nlohmann::json& known = knownKeys();
    const auto expected = known.find(key);
    if (expected == known.end() || sameKind(*expected, value)) {
        return {};  // keys the game does not know are left to the designer
    }
    return std::string("takes ") + kindName(*expected) + ", not " + quotedExcerpt(value.dump());
}

Mission_data missionFromRecord(const nlohmann::json& record) {
    nlohmann::json fitting = nlohmann::json::object();
    for (const auto& [key, value] : record.items()) {
        if (knownKeys().contains(key) && wrongMissionValue(key, value).empty()) {
            fitting[key] = value;
        }
    }
    return fitting.get<Mission_data>();
}

std::string notJsonMessage(std::optional<std::size_t> byte, std::string_view parserMessage) {
    return "is not valid JSON" + (byte ? " at byte " + std::to_string(*byte) : std::string()) +
           ": " + escapedText(parserMessage);
}

bool readMissionCatalogue(const std::filesystem::path& file, std::string& text,
                          mission_data_info& catalogue, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(file, ec)) {
        const std::string why = whyUnreadable(file);
        error = "cannot be read" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return parseMissionCatalogue(text, catalogue, error);
}

bool parseMissionCatalogue(const std::string& text, mission_data_info& catalogue,
                           std::string& error) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = notJsonMessage(e.byte, e.what());
        return false;
    } catch (const nlohmann::json::out_of_range& e) {  // a number beyond any double
        error = notJsonMessage(std::nullopt, e.what());
        return false;
    }
    if (!parsed.is_object()) {
        error = std::string("is not a JSON object with the list \"") + kArrayKey + "\"";
        return false;
    }
    const auto records = parsed.find(kArrayKey);
    if (records == parsed.end() || !records->is_array()) {
        error = std::string("has no list \"") + kArrayKey + "\"";
        return false;
    }
    if (!checkRecords(*records, error)) {
        return false;
    }
    catalogue = parsed.get<mission_data_info>();
    return true;
}

Mission_Data_Manager::Mission_Data_Manager(std::filesystem::path catalogue,
                                           const SettingsStore& store, std::ostream& diag)
    : catalogue_(std::move(catalogue)), store_(store), diag_(diag) {}

void Mission_Data_Manager::data_retriver_Function() {
    current_level = store_.read(keys::kCurrentLevel);
    mission_data_info catalogue;
    std::string error;
    if (!readMissionCatalogue(catalogue_, dataAsJson, catalogue, error)) {
        diag_ << "missions: the catalogue " << catalogue_ << " " << error
              << "; the mission is left empty\n";
        return;
    }
    // The stored level is taken as it is: a level with no record plays an empty mission.
    const auto& records = catalogue.mission_data_info_array;
    if (current_level >= 0 && std::size_t(current_level) < records.size()) {
        copy(records[std::size_t(current_level)]);
    }
}

void Mission_Data_Manager::copy(const Mission_data& r) {
    mission_id = r.mission_id;
    mission_started = r.mission_started;
    mission_name = r.mission_name;
    mission_target_value_of_berries = r.mission_berries_to_collect;
    mission_brick_start_count = r.mission_brick_start_count;
    mission_brick_end_count = r.mission_brick_end_count;
    mission_berries_spawn_probability = r.mission_berries_spawn_probability;
    mission_magnet_avail_ingame = r.mission_magnet_avail_ingame;
    mission_bonus_avail_ingame = r.mission_bonus_avail_ingame;
    mission_slowmotion_avail_ingame = r.mission_slowmotion_avail_ingame;
    mission_bubble_avail_ingame = r.mission_bubble_avail_ingame;
    mission_powerup_magnet_start_at = r.mission_powerup_magnet_start_at;
    mission_powerup_magnet_at_every = r.mission_powerup_magnet_at_every;
    mission_powerup_magnet_only_at = r.mission_powerup_magnet_only_at;
    mission_magnet_spawn_prob = r.mission_magnet_spawn_prob;
    mission_magnet_spawn_distance = r.mission_magnet_spawn_distance;
    mission_powerup_bonus_only_at_this_jumps = r.mission_powerup_bonus_only_at_this_jumps;
    mission_bonus_spawn_prob = r.mission_bonus_spawn_prob;
    mission_bonus_spawn_distance = r.mission_bonus_spawn_distance;
    mission_powerup_bubble_only_at_this_jumps = r.mission_powerup_bubble_only_at_this_jumps;
    mission_bubble_spawn_prob = r.mission_bubble_spawn_prob;
    mission_bubble_spawn_distance = r.mission_bubble_spawn_distance;
    mission_powerup_slowmotion_only_at_this_jumps = r.mission_powerup_slowmotion_only_at_this_jumps;
    mission_slowmotion_spawn_prob = r.mission_slowmotion_spawn_prob;
    mission_slowmotion_spawn_distance = r.mission_slowmotion_spawn_distance;
    mission_owl1_active_ingame = r.mission_owl1_active_ingame;
    mission_owl1_spawn_at = r.mission_owl1_spawn_at;
    mission_owl1_attack_prob = r.mission_owl1_attack_prob;
    mission_owl2_active_ingame = r.mission_owl2_active_ingame;
    mission_owl2_spawn_at = r.mission_owl2_spawn_at;
    mission_owl2_attack_prob = r.mission_owl2_attack_prob;
    mission_completion_time = r.mission_completion_time;
    mission_completion_word = r.mission_completion_word;
    mission_completion_only_true_alphabets = r.mission_completion_only_true_alphabets;
    mission_letters_spawn_prob = r.mission_letters_spawn_prob;
    mission_letters_spawn_distance = r.mission_letters_spawn_distance;
}

}  // namespace tw
