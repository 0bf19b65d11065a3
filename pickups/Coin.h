#pragma once

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class GameObject;
class Sound_Manager;

// One berry: returns to its resting place when collected, and flies to the player while the
// magnet aura has caught it.
class Coin final : public Component {
public:
    static constexpr float kPullPerFrame = 0.3f;  // world units per frame tick, not scaled

    void onStart() override;
    void onFrameTick(float dt) override;
    void onContactEnter(Body2D& other) override;

    GameObject* testball = nullptr;
    GameObject* CharacterMagnet = nullptr;
    Sound_Manager* sound_manager = nullptr;
    bool flytoball = false;
    Vec3 startposition;
};

}  // namespace tw
