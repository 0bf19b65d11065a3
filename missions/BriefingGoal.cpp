#include "missions/BriefingGoal.h"

#include <cmath>

#include "missions/JsonDataController.h"
#include "platform/TextLabel.h"

namespace tw {

namespace {

std::string count(std::int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string seconds(float s) {
    return count(std::int32_t(std::lround(s)), "second", "seconds");
}

}  // namespace

std::string BriefingGoal::inWords(const MissionFields& m) {
    const std::string& kind = m.mission_name;
    if (kind == "Collect Berries") {
        return "Collect " + count(m.mission_target, "berry", "berries");
    }
    if (kind == "Collect Berries With Magnet") {
        return "Collect " + count(m.mission_target, "berry", "berries") + " with the magnet";
    }
    if (kind == "Berries in time") {
        return "Collect " + count(m.mission_target, "berry", "berries") + " in " +
               seconds(m.time_to_complete_mission);
    }
    if (kind == "Survival - Survive the time") {
        return "Survive " + seconds(m.time_to_complete_mission);
    }
    if (kind == "Collect Alphabets") {
        return "Make the word " + m.mission_word_to_collect;
    }
    return {};
}

void BriefingGoal::onStart() {
    if (mission != nullptr && words != nullptr) {
        words->text = inWords(*mission);
    }
}

}  // namespace tw
