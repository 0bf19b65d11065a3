#pragma once

#include <optional>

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
    // Its dimming's own draw layer when it must lie under something the panel's layer covers
    // (confetti falls in front of the dim); by default the panel's layer.
    std::optional<int> dimLayer;

    UiRect canvasRect() const;

    // Coming in: the panel and what it holds grow from kAppearScale to full size and fade in,
    // with its dimming, over kAppearSeconds of real time (so they come in while the game is
    // paused too). Drawing only: it answers touches at its full size from the first frame.
    static constexpr float kAppearSeconds = 0.25f;
    static constexpr float kAppearScale = 0.85f;
    // Seconds of real time since it became visible, or below 0 while it is not; kept by the
    // scene once per frame.
    float shownFor = -1.0f;
    // How far in it is, 0 to 1, eased.
    float appearance() const;
    // Going out: hidden, it is still drawn for kLeaveSeconds, shrinking back and fading with
    // its dimming. It answers nothing from the frame it was hidden.
    static constexpr float kLeaveSeconds = 0.2f;
    float hiddenFor = -1.0f;  // seconds of real time since it was hidden, below 0 when gone
    // How much of it is drawn, 0 to 1: coming in, fully there, or going out.
    float presence() const;
};

}  // namespace tw
