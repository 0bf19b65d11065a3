#include "platform/EffectLifetime.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace tw {

void EffectLifetime::onStart() {
    baseScale_ = gameObject().localScale().x;
}

void EffectLifetime::onFrameTick(float dt) {
    age_ += dt;
    const float t = seconds > 0.0f ? age_ / seconds : 1.0f;
    if (t >= 1.0f) {
        scene().destroy(gameObject());
        return;
    }
    const float s = baseScale_ * (1.0f + grow * t);
    gameObject().setLocalScale({s, s, 1.0f});
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) {
        sprite->alpha = 1.0f - t;
    }
}

}  // namespace tw
