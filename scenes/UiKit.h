#pragma once

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"

namespace tw::ui {

// Builds screen-space objects on the canvas. Positions are canvas pixels; the objects
// themselves stay at the origin unless moved, so an element's rectangle is where it is drawn.
struct Kit {
    static constexpr Color kInk{46, 31, 66, 255};  // dark text on the cream cards
    static constexpr float kButtonHeight = 88.0f;
    static constexpr float kRoundButton = 84.0f;

    Scene& scene;

    GameObject& node(const std::string& name, GameObject* parent) const {
        return scene.createObject(name, "Untagged", parent);
    }

    UiImage& image(GameObject& o, std::string sprite, UiRect rect, int layer) const {
        return o.addComponent<UiImage>(std::move(sprite), rect, layer);
    }

    // White text with a dark outline, readable over the sky. `at` is the middle of the text's
    // line (its left or right end for other alignments).
    TextLabel& label(GameObject& o, std::string text, Vec2 at, int size, int layer,
                     TextAlign align = TextAlign::Center) const {
        TextLabel& t = o.addComponent<TextLabel>(std::move(text), at, size);
        t.layer = layer;
        t.align = align;
        return t;
    }

    // Dark text for the cream cards, where an outline only blurs it.
    TextLabel& darkLabel(GameObject& o, std::string text, Vec2 at, int size, int layer) const {
        TextLabel& t = label(o, std::move(text), at, size, layer);
        t.color = kInk;
        t.outline = {0, 0, 0, 0};
        return t;
    }

    GameObject& panel(const std::string& name, GameObject* parent, UiRect rect, bool modal,
                      int layer) const {
        GameObject& o = node(name, parent);
        o.addComponent<UiPanel>(rect, modal, layer);
        return o;
    }
    static UiPanel& panelOf(GameObject& o) { return *o.getComponent<UiPanel>(); }

    UiButton& button(const std::string& name, GameObject* parent, UiRect rect, std::string handler,
                     std::function<void()> action, int layer) const {
        GameObject& o = node(name, parent);
        return o.addComponent<UiButton>(rect, std::move(handler), std::move(action), layer);
    }

    // A pill button with an optional icon at its left and a label (the object's own text
    // element, so the label can be rewritten through it).
    UiButton& bigButton(const std::string& name, GameObject* parent, Vec2 at, std::string sprite,
                        const char* icon, std::string text, std::string handler,
                        std::function<void()> action, int layer, float width = 240.0f) const {
        const UiRect rect{at, {width, kButtonHeight}};
        UiButton& b = button(name, parent, rect, std::move(handler), std::move(action), layer);
        GameObject& o = b.gameObject();
        image(o, std::move(sprite), rect, layer);
        // The pill's face is its top 74 of 88 pixels (a darker lip below): centre on the face.
        float textX = at.x + width * 0.5f;
        if (icon != nullptr) {
            image(o, icon, {at + Vec2{14, 6}, {66, 66}}, layer);
            textX = at.x + (80.0f + width - 24.0f) * 0.5f;
        }
        label(o, std::move(text), {textX, at.y + 39}, 34, layer);
        return b;
    }

    UiButton& roundButton(const std::string& name, GameObject* parent, Vec2 at, const char* icon,
                          std::string handler, std::function<void()> action, int layer) const {
        const UiRect rect{at, {kRoundButton, kRoundButton}};
        UiButton& b = button(name, parent, rect, std::move(handler), std::move(action), layer);
        image(b.gameObject(), "ui_button_round", rect, layer);
        image(b.gameObject(), icon, {at + Vec2{4, 4}, {76, 76}}, layer);
        return b;
    }
};

}  // namespace tw::ui
