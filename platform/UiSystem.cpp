#include "platform/UiSystem.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UiButton.h"
#include "platform/UiPanel.h"

namespace tw {

namespace {

bool visible(const Component& c) {
    return c.gameObject().activeInHierarchy();
}

Vec2 canvasOffset(const Component& c) {
    return c.gameObject().position().xy();
}

// Draw order and hit order are the same: layer first, then the order of creation.
bool above(int layerA, std::uint32_t orderA, int layerB, std::uint32_t orderB) {
    return layerA != layerB ? layerA > layerB : orderA > orderB;
}

}  // namespace

UiRect UiButton::canvasRect() const {
    return rect.movedBy(canvasOffset(*this));
}

UiRect UiPanel::canvasRect() const {
    return rect.movedBy(canvasOffset(*this));
}

float UiPanel::appearance() const {
    if (shownFor < 0.0f) {
        return 0.0f;
    }
    const float t = std::clamp(shownFor / kAppearSeconds, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // eases out
}

float UiButton::squash() const {
    if (pressed()) {
        return kPressedScale;
    }
    if (sinceRelease >= kSpringSeconds || !responsive) {
        return 1.0f;  // a dimmed button stays still
    }
    // Back past full size and settling: a damped spring.
    const float t = sinceRelease / kSpringSeconds;
    return 1.0f - (1.0f - kPressedScale) * std::cos(3.14159265f * 1.5f * t) * (1.0f - t);
}

float UiPanel::presence() const {
    if (hiddenFor >= 0.0f) {
        const float t = std::clamp(hiddenFor / kLeaveSeconds, 0.0f, 1.0f);
        return 1.0f - t * t;  // eases in
    }
    return appearance();
}

std::vector<std::pair<UiPanel*, bool>> UiSystem::comeIn(float realDelta) {
    std::vector<std::pair<UiPanel*, bool>> changed;
    for (const Entry& e : entries_) {
        if (UiButton* button = e.button) {
            const bool pressed = button->pressed();
            button->sinceRelease =
                button->wasPressed && !pressed ? 0.0f : button->sinceRelease + realDelta;
            button->wasPressed = pressed;
        }
        UiPanel* panel = e.panel;
        if (panel == nullptr) {
            continue;
        }
        if (!panel->gameObject().activeInHierarchy()) {
            if (panel->shownFor >= 0.0f) {
                panel->hiddenFor = 0.0f;  // it goes out from here
                changed.emplace_back(panel, false);
            } else if (panel->hiddenFor >= 0.0f) {
                panel->hiddenFor += realDelta;
                if (panel->hiddenFor >= UiPanel::kLeaveSeconds) {
                    panel->hiddenFor = -1.0f;
                }
            }
            panel->shownFor = -1.0f;
        } else if (panel->shownFor < 0.0f) {
            panel->hiddenFor = -1.0f;
            panel->shownFor = 0.0f;
            changed.emplace_back(panel, true);
        } else {
            panel->shownFor += realDelta;
        }
    }
    return changed;
}

void UiSystem::add(UiButton& button) {
    entries_.push_back({&button, nullptr, std::uint32_t(entries_.size())});
}

void UiSystem::add(UiPanel& panel) {
    entries_.push_back({nullptr, &panel, std::uint32_t(entries_.size())});
}

UiSystem::Hit UiSystem::hitTest(Vec2 point) const {
    const Entry* best = nullptr;
    int bestLayer = 0;
    for (const Entry& e : entries_) {
        int layer = 0;
        if (e.button != nullptr) {
            // An unresponsive button lets the touch fall through to what lies under it.
            if (!e.button->responsive || !visible(*e.button) ||
                !e.button->canvasRect().contains(point)) {
                continue;
            }
            layer = e.button->layer;
        } else {
            if (!visible(*e.panel) || (!e.panel->modal && !e.panel->canvasRect().contains(point))) {
                continue;
            }
            layer = e.panel->layer;
        }
        if (best == nullptr || above(layer, e.order, bestLayer, best->order)) {
            best = &e;
            bestLayer = layer;
        }
    }
    if (best == nullptr) {
        return {};
    }
    return {best->button, best->panel};
}

UiButton* UiSystem::heldBy(int finger) const {
    for (const Entry& e : entries_) {
        if (e.button != nullptr && e.button->pressedBy_ == finger) {
            return e.button;
        }
    }
    return nullptr;
}

UiPanel* UiSystem::topDefaultPanel() const {
    const Entry* best = nullptr;
    for (const Entry& e : entries_) {
        if (e.panel == nullptr || e.panel->defaultButton == nullptr || !visible(*e.panel)) {
            continue;
        }
        if (best == nullptr || above(e.panel->layer, e.order, best->panel->layer, best->order)) {
            best = &e;
        }
    }
    return best != nullptr ? best->panel : nullptr;
}

const std::vector<UiButton*>& UiSystem::route(Input& input) {
    pressed_.clear();
    for (const Touch& touch : input.touches()) {
        const int finger = touch.fingerId;
        if (touch.phase == TouchPhase::Began) {
            if (input.claimedThisFrame(finger)) {
                continue;  // an ad above the UI took it
            }
            if (UiButton* old = heldBy(finger)) {
                old->pressedBy_ = -1;  // a finger that comes down again starts a new press
            }
            const Hit hit = hitTest(touch.position);
            input.setClaimed(finger, bool(hit));
            if (hit.button != nullptr) {
                hit.button->pressedBy_ = finger;
                hit.button->fingerInside_ = true;
            }
            continue;
        }
        UiButton* button = heldBy(finger);
        if (button == nullptr) {
            continue;
        }
        if (!visible(*button)) {
            button->pressedBy_ = -1;  // hidden under the finger: the press is dropped
            continue;
        }
        button->fingerInside_ = button->canvasRect().contains(touch.position);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            if (touch.phase == TouchPhase::Ended && button->fingerInside_ && button->responsive) {
                pressed_.push_back(button);
            }
            button->pressedBy_ = -1;
        }
    }
    if (input.confirmPressed()) {
        if (UiPanel* panel = topDefaultPanel()) {
            UiButton* button = panel->defaultButton;
            if (button->responsive && visible(*button)) {
                pressed_.push_back(button);
            }
        }
    }
    // Actions may show, hide or load anything; the list was fixed before the first one ran.
    for (UiButton* button : pressed_) {
        if (button->onPress) {
            button->onPress();
        }
    }
    return pressed_;
}

}  // namespace tw
