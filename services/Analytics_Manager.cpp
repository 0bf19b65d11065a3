#include "services/Analytics_Manager.h"

#include <string>

#include "platform/AnalyticsService.h"
#include "platform/Scene.h"

namespace tw {

namespace {
std::string levelEvent(std::int32_t missionId, const char* what) {
    return "level_" + std::to_string(missionId) + what;
}
}  // namespace

void Analytics_Manager::onLoad() {
    scene().analytics().setCollectionEnabled(true);
}

void Analytics_Manager::Level_Started_Event(std::int32_t mission_id) {
    scene().analytics().logEvent(levelEvent(mission_id, "_started"));
}

void Analytics_Manager::Level_Completed_Event(std::int32_t mission_id) {
    scene().analytics().logEvent(levelEvent(mission_id, "_complete"));
}

void Analytics_Manager::Level_Failed_Event(std::int32_t mission_id) {
    scene().analytics().logEvent(levelEvent(mission_id, "_fail"));
}

void Analytics_Manager::Endless_level_reached() {
    scene().analytics().logEvent("Endless_Mode_Unlocked");
}

}  // namespace tw
