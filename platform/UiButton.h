#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/UiRect.h"

namespace tw {

// A button: a press is a finger that goes down inside it and comes up inside it while the
// button is responsive and visible. An unresponsive button stays visible and is drawn dimmed;
// a pressed one is drawn pressed in the frame the finger goes down. Its art is the image and
// text elements on the same object and its children.
class UiButton final : public Component {
public:
    UiButton(UiRect area, std::string handlerName, std::function<void()> action,
             int drawLayer = ui_layer::kHud)
        : rect(area),
          handler(std::move(handlerName)),
          onPress(std::move(action)),
          layer(drawLayer) {}

    UiRect rect;          // relative to the object's position
    std::string handler;  // the operation it calls, as the trace names it
    std::function<void()> onPress;
    int layer = ui_layer::kHud;
    bool responsive = true;
    // Where the keyboard's focus goes when a screen opens with nothing focused on it (a
    // panel's default button is also such a place).
    bool focusFirst = false;
    bool onPauseKey = false;  // the pad's Start presses it (pause, resume)

    // Where the button is on the canvas now.
    UiRect canvasRect() const;
    bool pressed() const { return pressedBy_ >= 0 && fingerInside_; }

    // Drawn squashed while pressed, springing back over kSpringSeconds of real time after.
    // Drawing only: it answers touches over its whole rectangle throughout.
    static constexpr float kPressedScale = 0.93f;
    static constexpr float kSpringSeconds = 0.18f;
    float squash() const;
    float sinceRelease = 1.0f;  // seconds of real time since it was last let go; kept by the UI
    bool wasPressed = false;

private:
    friend class UiSystem;
    int pressedBy_ = -1;  // the finger holding it down
    bool fingerInside_ = false;
};

}  // namespace tw
