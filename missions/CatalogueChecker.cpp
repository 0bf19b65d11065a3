#include "missions/CatalogueChecker.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "missions/JsonPositions.h"
#include "missions/Mission_Data_Manager.h"
#include "platform/Excerpt.h"
#include "platform/FileReason.h"
#include "shared/Levels.h"

namespace tw {

namespace {

constexpr const char* kArrayKey = "mission_data_info_array";
constexpr std::size_t kMissions = kMissionCount;  // indices 0 to 99
constexpr std::size_t kEndless = kMissionCount;   // the record read in endless play
constexpr std::size_t kLongestWord = 8;           // the letter slots of the screen

constexpr const char* kBerries = "Collect Berries";
constexpr const char* kInTime = "Berries in time";
constexpr const char* kMagnet = "Collect Berries With Magnet";
constexpr const char* kSurvival = "Survival - Survive the time";
constexpr const char* kLetters = "Collect Alphabets";

// Each kind first comes at the level whose introduction page explains it.
struct KindStart {
    const char* kind;
    std::size_t first;
};
constexpr std::array<KindStart, 5> kKinds = {
    {{kBerries, 0}, {kSurvival, 4}, {kInTime, 8}, {kLetters, 18}, {kMagnet, 21}}};

using List = std::vector<std::int32_t> Mission_data::*;

// A power-up or the letters, with the keys of its placement and schedule.
struct Placement {
    const char* what;
    const char* offered;  // the flag that offers it; null for the letters
    bool Mission_data::*offeredField;
    const char* schedule;  // its list of bounces; null when it has none of its own
    List scheduleField;
    const char* weights;
    List weightsField;
    const char* distances;
    List distancesField;
};
const std::array<Placement, 5> kPlacements = {{
    {"the magnet", "mission_magnet_avail_ingame", &Mission_data::mission_magnet_avail_ingame,
     "mission_powerup_magnet_only_at", &Mission_data::mission_powerup_magnet_only_at,
     "mission_magnet_spawn_prob", &Mission_data::mission_magnet_spawn_prob,
     "mission_magnet_spawn_distance", &Mission_data::mission_magnet_spawn_distance},
    {"the bonus bag", "mission_bonus_avail_ingame", &Mission_data::mission_bonus_avail_ingame,
     "mission_powerup_bonus_only_at_this_jumps",
     &Mission_data::mission_powerup_bonus_only_at_this_jumps, "mission_bonus_spawn_prob",
     &Mission_data::mission_bonus_spawn_prob, "mission_bonus_spawn_distance",
     &Mission_data::mission_bonus_spawn_distance},
    {"the guard bubble", "mission_bubble_avail_ingame", &Mission_data::mission_bubble_avail_ingame,
     "mission_powerup_bubble_only_at_this_jumps",
     &Mission_data::mission_powerup_bubble_only_at_this_jumps, "mission_bubble_spawn_prob",
     &Mission_data::mission_bubble_spawn_prob, "mission_bubble_spawn_distance",
     &Mission_data::mission_bubble_spawn_distance},
    {"slow motion", "mission_slowmotion_avail_ingame",
     &Mission_data::mission_slowmotion_avail_ingame,
     "mission_powerup_slowmotion_only_at_this_jumps",
     &Mission_data::mission_powerup_slowmotion_only_at_this_jumps, "mission_slowmotion_spawn_prob",
     &Mission_data::mission_slowmotion_spawn_prob, "mission_slowmotion_spawn_distance",
     &Mission_data::mission_slowmotion_spawn_distance},
    {"the letters", nullptr, nullptr, nullptr, nullptr, "mission_letters_spawn_prob",
     &Mission_data::mission_letters_spawn_prob, "mission_letters_spawn_distance",
     &Mission_data::mission_letters_spawn_distance},
}};

struct Owl {
    const char* what;
    bool Mission_data::*active;
    const char* spawnAt;
    std::int32_t Mission_data::*spawnAtField;
    const char* attack;
    List attackField;
};
const std::array<Owl, 2> kOwls = {{
    {"owl 1", &Mission_data::mission_owl1_active_ingame, "mission_owl1_spawn_at",
     &Mission_data::mission_owl1_spawn_at, "mission_owl1_attack_prob",
     &Mission_data::mission_owl1_attack_prob},
    {"owl 2", &Mission_data::mission_owl2_active_ingame, "mission_owl2_spawn_at",
     &Mission_data::mission_owl2_spawn_at, "mission_owl2_attack_prob",
     &Mission_data::mission_owl2_attack_prob},
}};

// A value as a message shows it: JSON, ASCII only, cut after 40 bytes.
std::string shown(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// The letters of a word that are not A to Z, each once, in the order they come: "u", "n"
// for "Sun". The reader takes UTF-8, so a letter is a whole character, not a byte of one.
std::string lettersWithoutTile(const std::string& word) {
    std::vector<std::string> seen;
    std::string named;
    for (std::size_t i = 0; i < word.size();) {
        const auto lead = static_cast<unsigned char>(word[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        length = std::min(length, word.size() - i);
        const std::string letter = word.substr(i, length);
        i += length;
        if ((letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') ||
            std::find(seen.begin(), seen.end(), letter) != seen.end()) {
            continue;
        }
        seen.push_back(letter);
        named += (named.empty() ? "" : ", ") + shown(nlohmann::json(letter));
    }
    return named;
}

bool isWidth(std::int32_t n) {
    return n == 3 || n == 5 || n == 7 || n == 9;
}

// The rules of one record, each problem reported at the value it is about, or at the record
// when the key is left out.
class RecordRules {
public:
    RecordRules(const nlohmann::json& raw, std::size_t index, const JsonPositions& at,
                std::vector<CatalogueProblem>& out)
        : raw_(raw),
          index_(index),
          pointer_(
              JsonPositions::child(JsonPositions::child("", kArrayKey), std::to_string(index))),
          at_(at),
          out_(out) {}

    void run() {
        if (!raw_.is_object()) {
            report(pointer_, "", "must be an object of mission keys, not " + shown(raw_));
            return;
        }
        for (const auto& [key, value] : raw_.items()) {
            if (std::string wrong = wrongMissionValue(key, value); !wrong.empty()) {
                report(JsonPositions::child(pointer_, key), key, std::move(wrong));
                ill_.insert(key);
            }
        }
        m_ = missionFromRecord(raw_);
        ids();
        widths();
        placements();
        owls();
        if (index_ < kMissions) {
            kind();
        }
        word();
    }

private:
    void report(const std::string& pointer, const std::string& key, std::string what) {
        const JsonPositions::Position p = at_.value(pointer).value_or(JsonPositions::Position{});
        out_.push_back({p.line, p.column, index_, key, std::move(what)});
    }

    // `rule` broken by the value under `key`; a key of the wrong kind is reported already.
    void fail(const std::string& key, const std::string& rule) {
        if (ill_.count(key) != 0) {
            return;
        }
        const auto value = raw_.find(key);
        if (value == raw_.end()) {
            report(pointer_, key, rule + "; it is missing");
        } else {
            report(JsonPositions::child(pointer_, key), key, rule + "; it is " + shown(*value));
        }
    }

    void ids() {
        if (index_ < kMissions) {
            if (m_.mission_id != std::int32_t(index_ + 1)) {
                fail("mission_id", "must be " + std::to_string(index_ + 1) +
                                       ", the level the record is played at");
            }
        } else if (m_.mission_id <= 3) {
            fail("mission_id", "must be above 3, so that endless play shows end-screen ads");
        }
    }

    void widths() {
        const bool start = isWidth(m_.mission_brick_start_count);
        const bool end = isWidth(m_.mission_brick_end_count);
        if (!start) {
            fail("mission_brick_start_count", "must be 3, 5, 7 or 9 bricks");
        }
        if (!end) {
            fail("mission_brick_end_count", "must be 3, 5, 7 or 9 bricks");
        }
        if (start && end && m_.mission_brick_start_count > m_.mission_brick_end_count) {
            fail("mission_brick_end_count", "must be at least the start count, " +
                                                std::to_string(m_.mission_brick_start_count));
        }
        const auto& berries = m_.mission_berries_spawn_probability;
        if (berries.size() != 2) {
            fail("mission_berries_spawn_probability",
                 "must hold two weights, over a solid brick and over water");
        } else if (berries[0] < 0 || berries[1] < 0) {
            fail("mission_berries_spawn_probability", "must hold no weight below 0");
        }
    }

    void placements() {
        for (const Placement& p : kPlacements) {
            const bool used =
                p.offered != nullptr ? m_.*p.offeredField : m_.mission_name == kLetters;
            const auto& weights = m_.*p.weightsField;
            const auto& distances = m_.*p.distancesField;
            const std::string when = p.offered != nullptr
                                         ? std::string(" when ") + p.what + " is offered"
                                         : std::string(" in a letter mission");
            if (used && weights.empty()) {
                fail(p.weights, "must hold at least one weight" + when);
            } else if (weights.size() != distances.size()) {
                fail(p.distances, "must hold one distance per weight of \"" +
                                      std::string(p.weights) + "\", " +
                                      std::to_string(weights.size()));
            } else if (used && std::any_of(weights.begin(), weights.end(),
                                           [](std::int32_t w) { return w <= 0; })) {
                fail(p.weights, "must hold only weights above 0" + when);
            } else if (std::any_of(weights.begin(), weights.end(),
                                   [](std::int32_t w) { return w < 0; })) {
                fail(p.weights, "must hold no weight below 0");
            }
            if (used && p.schedule != nullptr && (m_.*p.scheduleField).empty()) {
                fail(p.schedule, "must hold at least one bounce" + when);
            }
        }
        if (m_.mission_magnet_avail_ingame) {
            if (m_.mission_powerup_magnet_start_at <= 0) {
                fail("mission_powerup_magnet_start_at",
                     "must be above 0 when the magnet is offered");
            }
            if (m_.mission_powerup_magnet_at_every <= 0) {
                fail("mission_powerup_magnet_at_every",
                     "must be above 0 when the magnet is offered");
            }
        }
    }

    void owls() {
        for (const Owl& owl : kOwls) {
            if (!(m_.*owl.active)) {
                continue;
            }
            const std::string when = std::string(" when ") + owl.what + " takes part";
            if (m_.*owl.spawnAtField <= 0) {
                fail(owl.spawnAt, "must be above 0" + when);
            }
            const auto& range = m_.*owl.attackField;
            if (range.size() != 2) {
                fail(owl.attack, "must hold two entries, the attack range," + when);
            } else if (range[0] < 1 || range[1] > 100 || range[0] > range[1]) {
                fail(owl.attack,
                     "must be a range within 1..100, its first entry no larger than "
                     "its second");
            }
        }
    }

    void kind() {
        const std::string& name = m_.mission_name;
        const auto known = std::find_if(kKinds.begin(), kKinds.end(),
                                        [&](const KindStart& k) { return name == k.kind; });
        for (const KindStart& k : kKinds) {
            if (k.first == index_ && name != k.kind) {
                fail("mission_name", std::string("must be \"") + k.kind +
                                         "\": its introduction page is shown at level " +
                                         std::to_string(k.first + 1));
                return;
            }
        }
        if (known == kKinds.end()) {
            std::string kinds;
            for (const KindStart& k : kKinds) {
                kinds += std::string(kinds.empty() ? "" : ", ") + "\"" + k.kind + "\"";
            }
            fail("mission_name", "must be one of the mission kinds " + kinds);
            return;
        }
        if (index_ < known->first) {
            fail("mission_name", std::string("must not be \"") + known->kind + "\" before level " +
                                     std::to_string(known->first + 1) +
                                     ", where its introduction page is shown");
            return;  // the rules of a kind out of place would only add noise
        }
        const bool letters = name == kLetters;
        const bool timed = name == kInTime || name == kSurvival;
        const bool berries = !letters && name != kSurvival;
        if (berries && m_.mission_berries_to_collect <= 0) {
            fail("mission_berries_to_collect", "must be above 0 in a berry mission");
        } else if (!berries && m_.mission_berries_to_collect != 0) {
            fail("mission_berries_to_collect",
                 "must be 0: a mission of this kind has no berry target");
        }
        if (timed && m_.mission_completion_time <= 0) {
            fail("mission_completion_time", "must be above 0 in a timed mission");
        } else if (!timed && m_.mission_completion_time != 0) {
            fail("mission_completion_time", "must be 0: a mission of this kind has no time limit");
        }
        if (letters && m_.mission_completion_word.empty()) {
            fail("mission_completion_word", "must not be empty in a letter mission");
        } else if (!letters && !m_.mission_completion_word.empty()) {
            fail("mission_completion_word", "must be empty: a mission of this kind has no word");
        }
        if (name == kMagnet && !m_.mission_magnet_avail_ingame) {
            fail("mission_magnet_avail_ingame", "must be true in a magnet mission");
        }
    }

    void word() {
        const std::string& word = m_.mission_completion_word;
        if (const std::string untiled = lettersWithoutTile(word); !untiled.empty()) {
            fail("mission_completion_word",
                 "must hold capitals A to Z only: the game has no letter tile for " + untiled);
        } else if (word.size() > kLongestWord) {
            fail("mission_completion_word", "must hold at most 8 letters");
        }
    }

    const nlohmann::json& raw_;
    const std::size_t index_;
    const std::string pointer_;
    const JsonPositions& at_;
    std::vector<CatalogueProblem>& out_;
    std::set<std::string> ill_;  // keys whose value is of the wrong kind
    Mission_data m_;
};

}  // namespace

CatalogueReport CatalogueChecker::check(const std::filesystem::path& file) const {
    CatalogueReport report;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        report.unreadable = "cannot be read: there is no such file";
        return report;
    }
    if (std::filesystem::is_directory(file, ec)) {
        report.unreadable = "cannot be read: it is a folder";
        return report;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    if (!in || !(content << in.rdbuf())) {
        const std::string why = whyUnreadable(file);
        report.unreadable = "cannot be read" + (why.empty() ? std::string() : ": " + why);
        return report;
    }
    return checkText(content.str());
}

CatalogueReport CatalogueChecker::checkText(const std::string& text) const {
    CatalogueReport report;
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        report.unreadable = notJsonMessage(e.byte, e.what());
        return report;
    } catch (const nlohmann::json::out_of_range& e) {  // a number beyond any double
        report.unreadable = notJsonMessage(std::nullopt, e.what());
        return report;
    }

    const JsonPositions at(text);
    auto& out = report.problems;
    const auto whole = [&](const std::string& pointer, std::optional<std::size_t> record,
                           std::string what) {
        const JsonPositions::Position p = at.value(pointer).value_or(JsonPositions::Position{});
        out.push_back({p.line, p.column, record, kArrayKey, std::move(what)});
    };
    const std::string list = JsonPositions::child("", kArrayKey);
    if (!parsed.is_object()) {
        whole("", std::nullopt,
              "the catalogue must be an object holding this list, not " + shown(parsed));
        return report;
    }
    const auto records = parsed.find(kArrayKey);
    if (records == parsed.end()) {
        whole("", std::nullopt, "missing; the catalogue must hold its records in this list");
        return report;
    }
    if (!records->is_array()) {
        whole(list, std::nullopt, "must be a list of mission records, not " + shown(*records));
        return report;
    }
    report.records = records->size();
    if (records->size() <= kEndless) {
        whole(list, std::nullopt,
              "holds " + std::to_string(records->size()) +
                  " records; the game plays 100 missions, and reads the record at index 100 in "
                  "endless play");
    } else if (records->size() > kEndless + 1) {
        whole(JsonPositions::child(list, std::to_string(kEndless + 1)), kEndless + 1,
              "the game never reads a record after the endless one at index 100");
    }
    for (std::size_t i = 0; i < records->size() && i <= kEndless; ++i) {
        RecordRules((*records)[i], i, at, out).run();
    }
    // A key written twice: the game reads only the last, which is easy to miss by eye.
    for (const JsonPositions::Repeat& r : at.repeats()) {
        const std::string prefix = list + "/";
        if (r.pointer.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = r.pointer.substr(prefix.size());
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) {
            continue;
        }
        out.push_back({r.again.line, r.again.column, std::stoul(rest.substr(0, slash)),
                       rest.substr(slash + 1),
                       "given again (first at line " + std::to_string(r.first.line) +
                           "); the game reads only the last"});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CatalogueProblem& a, const CatalogueProblem& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return report;
}

std::string CatalogueChecker::describe(const std::string& file, const CatalogueProblem& problem) {
    std::string text =
        file + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": ";
    if (problem.record) {
        text += "record " + std::to_string(*problem.record);
        text += problem.key.empty() ? ": " : ", ";
    }
    if (!problem.key.empty()) {
        // A repeated key is named as the file spells it, which may hold any byte.
        text += "\"" + escapedText(problem.key) + "\": ";
    }
    return text + problem.what;
}

}  // namespace tw
