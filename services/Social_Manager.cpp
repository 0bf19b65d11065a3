#include "services/Social_Manager.h"

#include <memory>
#include <ostream>
#include <string>

#include "platform/Scene.h"
#include "platform/SocialAnalytics.h"
#include "platform/Time.h"

namespace tw {

namespace {

void reportInitialisation(SocialAnalytics& social, std::ostream& diag) {
    if (social.isInitialized()) {
        social.activateApp();
    } else {
        diag << "social: the social-network analytics service failed to initialise\n";
    }
}

// The service hides the game while its own screens are up; this overrides a pause either way.
void showGame(Time& time, bool shown) {
    time.setPaused(!shown);
}

}  // namespace

void Social_Manager::onLoad() {
    SocialAnalytics& social = scene().social();
    if (social.isInitialized()) {
        social.activateApp();
        return;
    }
    // The service is global and outlives this scene: its callbacks must not reach a
    // component that has gone with an earlier scene, so they act on the services only.
    SocialAnalytics* service = &social;
    Time* time = &scene().time();
    std::ostream* diag = &scene().diag();
    social.init([service, diag] { reportInitialisation(*service, *diag); },
                [time](bool shown) { showGame(*time, shown); });
}

void Social_Manager::InitCallback() {
    reportInitialisation(scene().social(), scene().diag());
}

void Social_Manager::OnHideGame(bool isGameShown) {
    showGame(scene().time(), isGameShown);
}

void Social_Manager::Level_Completed_Event(std::int32_t mission_id) {
    scene().social().logAppEvent("level_" + std::to_string(mission_id) + "_complete");
}

void Social_Manager::Level_Failed_Event(std::int32_t mission_id) {
    scene().social().logAppEvent("level_" + std::to_string(mission_id) + "_fail");
}

}  // namespace tw
