#include "play/CharacterTrail.h"

#include "platform/Body2D.h"
#include "platform/GameObject.h"

namespace tw {

void CharacterTrail::onStart() {
    testball_rb = testball->getComponent<Body2D>();
}

void CharacterTrail::onFrameTick(float /*dt*/) {
    if (!testball->activeInHierarchy()) {
        charactertrail->setActive(false);
        return;
    }
    charactertrail->setActive(true);
    const Vec3 p = testball->position();
    charactertrail->setPosition({p.x, p.y - kBelowPlayer, 0.0f});
}

void CharacterTrail::Set_trail_rotation() {
    const bool rising = testball_rb != nullptr && testball_rb->velocity().y > 0.0f;
    charactertrail->rotate({rising ? 90.0f : -90.0f, 0.0f, 0.0f});
}

}  // namespace tw
