#pragma once

#include "platform/Component.h"

namespace tw {

// Orthographic camera; its object's position is the view centre.
class Camera final : public Component {
public:
    explicit Camera(float size = 5.0f) : orthographicSize(size) {}
    float orthographicSize;  // half-height of the view, world units
};

}  // namespace tw
