#pragma once

#include "platform/Component.h"
#include "platform/SdlWindow.h"

namespace tw {

// A screen-space bar filled from the left in proportion to `fillAmount` (0..1).
class FilledImage final : public Component {
public:
    FilledImage(Vec2 topLeft, Vec2 barSize, Color barColor)
        : position(topLeft), size(barSize), color(barColor) {}

    Vec2 position;
    Vec2 size;
    Color color;
    float fillAmount = 1.0f;
    bool enabled = true;
};

}  // namespace tw
