#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/UiRect.h"

namespace tw {

// A screen-space image element: an SVG sprite (assets/sprites/<sprite>.svg) stretched over its
// rectangle, or a plain fill of `color` when no sprite is named. The rectangle is relative to
// the object's position, which for canvas objects is in canvas pixels, so tweens move it.
// A fill amount below 1 draws only the left part (bars).
class UiImage final : public Component {
public:
    UiImage(std::string spriteName, UiRect area, int drawLayer = ui_layer::kHud)
        : sprite(std::move(spriteName)), rect(area), layer(drawLayer) {}

    std::string sprite;  // empty: a plain fill
    UiRect rect;
    int layer = ui_layer::kHud;
    Color color{255, 255, 255, 255};  // the fill, or a tint multiplied into the sprite
    float fillAmount = 1.0f;
    bool enabled = true;  // the element's own drawn flag
};

}  // namespace tw
