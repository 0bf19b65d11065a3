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

void to_json(nlohmann::json& j, const Mission_data& m) {
#define TW_WRITE_FIELD(type, key, member, config) j[#key] = m.key;
    TW_MISSION_FIELDS(TW_WRITE_FIELD)
#undef TW_WRITE_FIELD
}

void from_json(const nlohmann::json& j, Mission_data& m) {
    const Mission_data zero;
#define TW_READ_FIELD(type, key, member, config) m.key = j.value(#key, zero.key);
    TW_MISSION_FIELDS(TW_READ_FIELD)
#undef TW_READ_FIELD
}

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
#define TW_COPY_FIELD(type, key, member, config) member = r.key;
    TW_MISSION_FIELDS(TW_COPY_FIELD)
#undef TW_COPY_FIELD
}

}  // namespace tw
