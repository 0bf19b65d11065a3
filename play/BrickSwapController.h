#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class Brick_Checker;
class GameObject;

// After every bounce outside a bonus round, the brick the player just left trades places
// with another brick of the row in a short dipping jump.
class BrickSwapController final : public Component {
public:
    static constexpr float kJumpSeconds = 0.2f;

    void Swap_Bricks(GameObject* ball_collided_with);

    std::vector<GameObject*> BrickList;
    Brick_Checker* brick_Checker = nullptr;
    std::vector<GameObject*> bricks_to_swap;
    std::int32_t brick_to_swap_index = 0;
    Vec3 brick1loc;
    Vec3 brick2loc;
};

}  // namespace tw
