#include "pickups/Owl1.h"

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "play/TestBall.h"
#include "services/Sound_Manager.h"

namespace tw {

namespace {
constexpr float kPatrolStepSeconds = 0.5f;
constexpr float kEndlessDiveSeconds = 0.6f;
constexpr float kMissionDiveSeconds = 0.4f;
}  // namespace

bool owlDecidesToAttack(Scene& scene, const std::vector<std::int32_t>& window) {
    const int mode = scene.store().read(keys::kMissionMode);
    if (mode == kMissionModeOn) {
        const std::int32_t r = scene.random().rangeInclusive(1, 100);
        // A window with fewer than two entries never attacks.
        return window.size() >= 2 && window[0] <= r && r <= window[1];
    }
    if (mode == kEndlessMode) {
        const std::int32_t r = scene.random().rangeInclusive(1, 10);
        return r == 1 || r == 3;
    }
    return false;
}

void followWithSignal(GameObject& owl, GameObject& signal, bool shown) {
    signal.setPosition({owl.position().x, signal.position().y, 0.0f});
    signal.setActive(shown);
}

void showOwlAgain(GameObject& owl, GameObject& signal, bool& capturetry, bool& attack_Sig) {
    const bool attackCutOff = capturetry && !owl.activeInHierarchy();
    owl.setActive(true);
    signal.setActive(false);
    if (attackCutOff) {
        capturetry = false;
        attack_Sig = false;
        owl.scene().tweens().moveY(owl, OwlFlight::kHoverHeight, OwlFlight::kRiseSeconds);
    }
}

void Owl1::onStart() {
    AttackSignal->setActive(false);
    randomspwanposition = float(scene().random().rangeInclusive(-2, 2));
    owl1->setActive(false);
    scene().tweens().moveX(*owl1, randomspwanposition, OwlFlight::kSpawnMoveSeconds);
    mission_owl1_attack_prob = jsondatacontroller->mission_owl1_attack_prob;
}

void Owl1::onFrameTick(float /*dt*/) { followWithSignal(*owl1, *AttackSignal, attack_Sig); }

void Owl1::createowl1() {
    owl1->setActive(true);
    sound_manager->Play_OwlSpawn_audio();
    Owl1Spawned = true;
    if (owl1->activeInHierarchy()) {
        const Vec3 p = owl1->position();
        currentposition = p;
        previousposition = {p.x - 1.0f, p.y, p.z};
        nextposition = {p.x + 1.0f, p.y, p.z};
    }
}

void Owl1::changeowl1lane() {
    if (!owl1->activeInHierarchy() || capturetry) {
        return;
    }
    const float x = owl1->position().x;
    float target = 0.0f;
    if (x == currentposition.x) {
        target = previousposition.x;
    } else if (x == previousposition.x) {
        target = nextposition.x;
    } else if (x == nextposition.x) {
        target = currentposition.x;
    } else {
        return;  // still between two patrol points
    }
    scene().tweens().moveX(*owl1, target, kPatrolStepSeconds);
}

Task Owl1::OwlCapture() {
    if (capturetry) {
        co_return;
    }
    if (!owlDecidesToAttack(scene(), mission_owl1_attack_prob)) {
        co_return;
    }
    capturetry = true;
    attack_Sig = true;
    co_await WaitSeconds{OwlFlight::kWarningSeconds};
    sound_manager->Play_owlattack_audio();
    attack_Sig = false;
    const bool mission = scene().store().read(keys::kMissionMode) == kMissionModeOn;
    const float dive = mission ? kMissionDiveSeconds : kEndlessDiveSeconds;
    scene().tweens().moveY(*owl1, OwlFlight::kDiveDepth, dive);
    co_await WaitSeconds{dive};
    scene().tweens().moveY(*owl1, OwlFlight::kHoverHeight, OwlFlight::kRiseSeconds);
    co_await WaitSeconds{OwlFlight::kRiseSeconds};
    capturetry = false;
}

void Owl1::onContactEnter(Body2D& other) {
    if (other.gameObject().name() == "TestBall") {
        testball->gameOver();
    }
}

void Owl1::replaysettings() { showOwlAgain(*owl1, *AttackSignal, capturetry, attack_Sig); }

void Owl1::Owl1_Destroy() { owl1->setActive(false); }

}  // namespace tw
