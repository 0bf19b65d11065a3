#include "pickups/GuardBubble.h"

#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

void GuardBubble::onStart() {
    if (guardBubble != nullptr) {
        guardBubble->setActive(false);
    }
}

void GuardBubble::onContactEnter(Body2D& other) {
    if (other.gameObject().tag() == "TestBall") {
        guardbubble();
    }
}

void GuardBubble::guardbubble() {
    if (guardBubble == nullptr || guardBubble->destroyed()) {
        return;
    }
    if (collectEffect != nullptr) {
        GameObject& effect = scene().instantiate(*collectEffect, guardBubble->position());
        effect.setLocalRotation({});
    }
    scene().destroy(*guardBubble);
}

}  // namespace tw
