#pragma once

#include "platform/Vec.h"

namespace tw {

// An axis-aligned rectangle on the portrait canvas, in canvas pixels from its top-left corner
// (y grows downwards).
struct UiRect {
    Vec2 topLeft;
    Vec2 size;

    Vec2 center() const { return topLeft + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= topLeft.x && p.y >= topLeft.y && p.x < topLeft.x + size.x &&
               p.y < topLeft.y + size.y;
    }
    UiRect movedBy(Vec2 d) const { return {topLeft + d, size}; }
};

// Draw order of the screen-space layers; higher draws on top and is hit first by touches.
namespace ui_layer {
constexpr int kHud = 100;
constexpr int kPanels = 200;
constexpr int kAds = 300;
}  // namespace ui_layer

}  // namespace tw
