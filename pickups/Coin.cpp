#include "pickups/Coin.h"

#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "services/Sound_Manager.h"

namespace tw {

void Coin::onStart() {
    startposition = gameObject().position();
}

void Coin::onFrameTick(float /*dt*/) {
    if (!flytoball || testball == nullptr) {
        return;
    }
    // A fixed step per rendered frame: slow motion does not slow the pull.
    const Vec3 from = gameObject().position();
    const Vec3 to = testball->position();
    const Vec3 gap = to - from;
    const float distance = length(gap);
    if (distance <= kPullPerFrame) {
        gameObject().setPosition(to);
    } else {
        gameObject().setPosition(from + gap * (kPullPerFrame / distance));
    }
}

void Coin::onContactEnter(Body2D& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "TestBall") {
        flytoball = false;
        sound_manager->Play_coincollect_audio();
        gameObject().setPosition(startposition);
    }
    if (CharacterMagnet != nullptr && CharacterMagnet->activeInHierarchy() &&
        tag == "CharacterMagnet") {
        testball = scene().find("TestBall");
        flytoball = true;
    }
}

}  // namespace tw
