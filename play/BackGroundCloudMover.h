#pragma once

#include "platform/Component.h"

namespace tw {

class GameObject;
class SpriteRenderer;

// Scrolls the two cloud layers sideways: the offset is computed from game time, not summed.
class BackGroundCloudMover final : public Component {
public:
    void onStart() override;
    void onFrameTick(float dt) override;

    GameObject* cloud_front = nullptr;
    GameObject* cloud_back = nullptr;
    float front_scroll_speed = 0.1f;  // texture widths per second
    float background_scroll_speed = 0.01f;
    SpriteRenderer* meshRenderer_clouds_front = nullptr;
    SpriteRenderer* meshRenderer_clouds_back = nullptr;
};

}  // namespace tw
