#pragma once

#include "platform/Component.h"

namespace tw {

// Lets a copied effect grow, fade out and remove itself after `seconds` of game time.
class EffectLifetime final : public Component {
public:
    explicit EffectLifetime(float lifeSeconds, float growBy = 0.6f)
        : seconds(lifeSeconds), grow(growBy) {}
    void onStart() override;
    void onFrameTick(float dt) override;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<EffectLifetime>(seconds, grow);
    }

    float seconds;
    float grow;

private:
    float age_ = 0.0f;
    float baseScale_ = 1.0f;
};

}  // namespace tw
