#include "pickups/Owl.h"

#include <cmath>

#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "services/Sound_Manager.h"

namespace tw {

bool owlDecidesToAttack(Scene& scene, const std::vector<std::int32_t>& window) {
    const int mode = scene.store().read(keys::kMissionMode);
    if (mode == kMissionModeOn) {
        const std::int32_t r = scene.random().rangeInclusive(1, 100);
        return window.size() >= 2 && window[0] <= r && r <= window[1];
    }
    if (mode == kEndlessMode) {
        const std::int32_t r = scene.random().rangeInclusive(1, 10);
        return r == 1 || r == 3;
    }
    return false;
}

void Owl::onFrameTick(float /*dt*/) {
    // The signal marks the owl's lane at its own fixed height.
    AttackSignal->setPosition({owl_->position().x, AttackSignal->position().y, 0.0f});
    AttackSignal->setActive(attack_Sig);
}

Task Owl::OwlCapture() {
    if (capturetry) {
        co_return;
    }
    if (!owlDecidesToAttack(scene(), attackWindow_)) {
        co_return;
    }
    capturetry = true;
    attack_Sig = true;
    co_await WaitSeconds{OwlFlight::kWarningSeconds};
    sound_manager->Play_owlattack_audio();
    attack_Sig = false;
    const bool mission = scene().store().read(keys::kMissionMode) == kMissionModeOn;
    const float dive = mission ? rule_.missionDiveSeconds : rule_.endlessDiveSeconds;
    scene().tweens().moveY(*owl_, OwlFlight::kDiveDepth, dive);
    co_await WaitSeconds{dive};
    scene().tweens().moveY(*owl_, OwlFlight::kHoverHeight, OwlFlight::kRiseSeconds);
    co_await WaitSeconds{OwlFlight::kRiseSeconds};
    capturetry = false;
}

std::optional<int> Owl::warnedLane() const {
    if (!attack_Sig || !owl_->activeInHierarchy()) {
        return std::nullopt;
    }
    return int(std::lround(owl_->position().x)) + 4;
}

void Owl::replaysettings() {
    const bool attackCutOff = capturetry && !owl_->activeInHierarchy();
    owl_->setActive(true);
    AttackSignal->setActive(false);
    if (attackCutOff) {
        capturetry = false;
        attack_Sig = false;
        scene().tweens().moveY(*owl_, OwlFlight::kHoverHeight, OwlFlight::kRiseSeconds);
    }
}

}  // namespace tw
