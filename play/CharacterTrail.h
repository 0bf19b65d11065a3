#pragma once

#include "platform/Component.h"

namespace tw {

class Body2D;
class GameObject;

// Keeps the trail just under the player, and hides it while the player is gone.
class CharacterTrail final : public Component {
public:
    static constexpr float kBelowPlayer = 0.2f;
    void onStart() override;
    void onFrameTick(float dt) override;
    void Set_trail_rotation();

    GameObject* charactertrail = nullptr;
    GameObject* testball = nullptr;
    Body2D* testball_rb = nullptr;
};

}  // namespace tw
