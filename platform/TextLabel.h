#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/DrawTypes.h"
#include "platform/UiRect.h"

namespace tw {

// Screen-space text element (canvas pixels of the portrait canvas). Its position is relative to
// its object's position, so a tween on the object moves the text.
class TextLabel final : public Component {
public:
    TextLabel(std::string initial, Vec2 screenPosition, int size)
        : text(std::move(initial)), position(screenPosition), pixelSize(size) {}

    std::string text;
    Vec2 position;
    int pixelSize = 32;
    Color color{255, 255, 255, 255};
    Color outline{40, 30, 60, 255};
    TextAlign align = TextAlign::Center;
    bool bold = true;
    bool enabled = true;  // the element's own drawn flag
    int layer = ui_layer::kHud;
    // Set for text that belongs to something in the play field: its position is then an offset
    // from where the camera shows the object, not from the object's canvas position.
    bool followsWorld = false;
};

}  // namespace tw
