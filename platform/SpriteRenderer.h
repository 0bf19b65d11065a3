#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

// Draws one sprite (assets/sprites/<sprite>.svg) at its object's world position, sized
// `size` world units times the object's world scale. Higher layers draw on top.
class SpriteRenderer final : public Component {
public:
    SpriteRenderer(const SpriteRenderer& other)
        : Component(),
          sprite(other.sprite),
          size(other.size),
          layer(other.layer),
          alpha(other.alpha),
          enabled(other.enabled),
          offset(other.offset),
          uvOffsetX(other.uvOffsetX),
          repeatX(other.repeatX) {}
    SpriteRenderer(std::string spriteName, Vec2 spriteSize, int drawLayer)
        : sprite(std::move(spriteName)), size(spriteSize), layer(drawLayer) {}

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<SpriteRenderer>(*this);
    }

    std::string sprite;
    Vec2 size;
    int layer = 0;
    float alpha = 1.0f;
    bool enabled = true;     // the element's own drawn flag
    Vec2 offset;             // from the object's position, world units
    float uvOffsetX = 0.0f;  // texture offset for repeating strips (texture widths)
    bool repeatX = false;
};

}  // namespace tw
