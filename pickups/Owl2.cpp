#include "pickups/Owl2.h"

#include "missions/JsonDataController.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "play/TestBall.h"
#include "services/Sound_Manager.h"

namespace tw {

void Owl2::onStart() {
    AttackSignal->setActive(false);
    randomspwanposition = scene().random().rangeInclusive(-3, 3);
    scene().tweens().moveX(*owl2, float(randomspwanposition), OwlFlight::kSpawnMoveSeconds);
    owl2->setActive(false);
    mission_owl2_attack_prob = jsondatacontroller->mission_owl2_attack_prob;
}

void Owl2::createowl2() {
    sound_manager->Play_OwlSpawn_audio();
    owl2->setActive(true);
    Owl2Spawned = true;
}

void Owl2::changeowl2lane() {
    if (!owl2->activeInHierarchy() || capturetry) {
        return;
    }
    const float x = owl2->position().x;
    distance = player->position().x - x;
    if (x < -4.0f || x > 4.0f) {
        return;
    }
    if (distance > 0.0f) {
        scene().tweens().moveX(*owl2, x + 1.0f, kFollowSeconds);
    } else if (distance < 0.0f) {
        scene().tweens().moveX(*owl2, x - 1.0f, kFollowSeconds);
    }
}

void Owl2::onContactEnter(Body2D& other) {
    if (other.gameObject().tag() == "TestBall") {
        testball->gameOver();
    }
}

void Owl2::Owl2_Destroy() {
    owl2->setActive(false);
    sound_manager->Stop_OwlSpawn_audio();
}

}  // namespace tw
