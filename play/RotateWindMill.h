#pragma once

#include "platform/Component.h"

namespace tw {

class GameObject;

// Turns the windmill sail 8 degrees per second of game time, clockwise.
class RotateWindMill final : public Component {
public:
    static constexpr float kDegreesPerSecond = 8.0f;
    void onFrameTick(float dt) override;
    GameObject* WindMillFan = nullptr;
};

}  // namespace tw
