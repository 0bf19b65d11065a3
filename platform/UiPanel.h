#pragma once

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/UiRect.h"

namespace tw {

class UiButton;

// A panel, shown and hidden as a scene object. A modal panel dims everything behind it and
// takes every touch on the screen; a plain one takes the touches that begin inside it. Enter
// or Space presses the default button of the topmost visible panel that has one.
class UiPanel final : public Component {
public:
    UiPanel(UiRect area, bool isModal, int drawLayer = ui_layer::kPanels)
        : rect(area), modal(isModal), layer(drawLayer) {}

    UiRect rect;  // relative to the object's position
    bool modal = false;
    int layer = ui_layer::kPanels;
    Color dim{20, 16, 40, 140};  // drawn over the whole canvas behind a modal panel
    UiButton* defaultButton = nullptr;

    UiRect canvasRect() const;
};

}  // namespace tw
