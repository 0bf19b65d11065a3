#include "pickups/Owl1.h"

#include "missions/JsonDataController.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "play/TestBall.h"
#include "services/Sound_Manager.h"

namespace tw {

void Owl1::onStart() {
    AttackSignal->setActive(false);
    randomspwanposition = float(scene().random().rangeInclusive(-2, 2));
    owl1->setActive(false);
    scene().tweens().moveX(*owl1, randomspwanposition, OwlFlight::kSpawnMoveSeconds);
    mission_owl1_attack_prob = jsondatacontroller->mission_owl1_attack_prob;
}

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

void Owl1::onContactEnter(Body2D& other) {
    if (other.gameObject().name() == "TestBall") {
        testball->gameOver();
    }
}

void Owl1::Owl1_Destroy() {
    owl1->setActive(false);
}

}  // namespace tw
