#pragma once

#include <string_view>

#include "platform/Color.h"
#include "platform/UiRect.h"
#include "platform/Vec.h"

namespace tw {

// Orthographic view: `size` is the half-height of the view in world units.
struct Camera2D {
    Vec2 position;
    float size = 5.0f;
};

// One sprite to draw, in world units. `sprite` names assets/sprites/<sprite>.svg.
struct SpriteDraw {
    std::string_view sprite;
    Vec2 center;
    Vec2 size{1.0f, 1.0f};     // width, height in world units; negative width mirrors
    float rotationDeg = 0.0f;  // counter-clockwise as seen by the camera
    float alpha = 1.0f;
    // Horizontal texture offset in texture widths. Non-zero (or `repeatX`) draws the sprite
    // as a horizontally repeating strip covering the whole view width, shifted by the offset.
    float uvOffsetX = 0.0f;
    bool repeatX = false;
};

enum class TextAlign { Left, Center, Right };

// Text in screen space (logical pixels of the 540x960 portrait canvas).
struct TextDraw {
    std::string_view text;
    Vec2 position;  // anchor point, logical pixels from the top-left
    int pixelSize = 32;
    Color color;
    bool bold = true;
    TextAlign align = TextAlign::Center;
    Color outline{0, 0, 0, 0};  // drawn behind the text when alpha > 0
};

// One screen-space UI element to draw, in draw order: a plain fill, a sprite stretched over
// its rectangle (the left `fill` part of it), or a text.
struct UiDraw {
    enum class Kind { Fill, Sprite, Text };
    Kind kind = Kind::Fill;
    UiRect rect;
    Color color;
    std::string_view sprite;
    float fill = 1.0f;
    TextDraw text;
};

}  // namespace tw
