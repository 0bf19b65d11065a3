#include "platform/UiSystem.h"

#include <algorithm>
#include <cmath>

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
            // A lane key's touch that the UI takes is a focus move, not a tap on whatever
            // button happens to lie under the middle of that half of the screen.
            if (hit.button != nullptr && !laneKeyTouch(input, touch)) {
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
    readKeys(input);
    // Actions may show, hide or load anything; the list was fixed before the first one ran.
    for (UiButton* button : pressed_) {
        if (button->onPress) {
            button->onPress();
        }
    }
    return pressed_;
}

}  // namespace tw

namespace tw {

bool UiSystem::laneKeyTouch(const Input& input, const Touch& touch) {
    // Told by what a recording keeps too (the touch and the key), so a replay routes it alike.
    const auto& moves = input.focusMoves();
    for (const Key side : {Key::Left, Key::Right}) {
        if (touch.position == input.laneKeyPoint(side) &&
            std::find(moves.begin(), moves.end(), side) != moves.end()) {
            return true;
        }
    }
    return false;
}

bool UiSystem::focusable(const UiButton& button) const {
    // Exactly the buttons a tap on their middle would press.
    return button.responsive && visible(button) &&
           hitTest(button.canvasRect().center()).button == &button;
}

UiButton* UiSystem::startingFocus() const {
    if (const UiPanel* panel = topDefaultPanel()) {
        return focusable(*panel->defaultButton) ? panel->defaultButton : nullptr;
    }
    const Entry* best = nullptr;
    for (const Entry& e : entries_) {
        if (e.button == nullptr || !e.button->focusFirst || !focusable(*e.button)) {
            continue;
        }
        if (best == nullptr || above(e.button->layer, e.order, best->button->layer, best->order)) {
            best = &e;
        }
    }
    return best != nullptr ? best->button : nullptr;
}

UiButton* UiSystem::focused() const {
    if (focus_ != nullptr && focusable(*focus_)) {
        return focus_;
    }
    return startingFocus();
}

UiButton* UiSystem::moveFocus(UiButton* from, Key move) const {
    std::vector<UiButton*> shown;
    for (const Entry& e : entries_) {
        if (e.button != nullptr && focusable(*e.button)) {
            shown.push_back(e.button);
        }
    }
    if (shown.empty()) {
        return nullptr;
    }
    // Reading order: rows from the top, then from the left.
    std::stable_sort(shown.begin(), shown.end(), [](const UiButton* a, const UiButton* b) {
        const Vec2 ca = a->canvasRect().center();
        const Vec2 cb = b->canvasRect().center();
        return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
    });
    const auto at = std::find(shown.begin(), shown.end(), from);
    if (move == Key::Next || move == Key::Previous) {
        const auto n = std::ptrdiff_t(shown.size());
        if (at == shown.end()) {
            return move == Key::Next ? shown.front() : shown.back();
        }
        const std::ptrdiff_t i = at - shown.begin();
        return shown[std::size_t((i + (move == Key::Next ? 1 : n - 1)) % n)];
    }
    if (at == shown.end()) {
        return shown.front();
    }
    // The nearest button that way: its middle further along than this one's, and the gap
    // between the two across that way smaller than the way along, a step aside counting
    // double. Gaps, not middles, across: a wide button under a small one is straight below.
    const bool vertical = move == Key::Up || move == Key::Down;
    const float sign = move == Key::Left || move == Key::Up ? -1.0f : 1.0f;
    const UiRect here = from->canvasRect();
    const auto gapAcross = [vertical](const UiRect& a, const UiRect& b) {
        const float a0 = vertical ? a.topLeft.x : a.topLeft.y;
        const float b0 = vertical ? b.topLeft.x : b.topLeft.y;
        const float a1 = a0 + (vertical ? a.size.x : a.size.y);
        const float b1 = b0 + (vertical ? b.size.x : b.size.y);
        return std::max({0.0f, b0 - a1, a0 - b1});
    };
    UiButton* best = from;
    float bestCost = 0.0f;
    for (UiButton* b : shown) {
        const UiRect there = b->canvasRect();
        const Vec2 d = there.center() - here.center();
        const float along = sign * (vertical ? d.y : d.x);
        const float across = gapAcross(here, there);
        if (b == from || along < 1.0f || across >= along) {
            continue;  // not that way: behind, level with it, or off to the side
        }
        const float cost = along + 2.0f * across;
        if (best == from || cost < bestCost) {
            best = b;
            bestCost = cost;
        }
    }
    return best;
}

void UiSystem::readKeys(const Input& input) {
    focusMoved_ = false;
    if (input.focusMoves().empty() && !input.confirmPressed() && !input.pausePressed()) {
        return;  // most frames: nothing to look up
    }
    UiButton* focus = focused();
    for (const Key move : input.focusMoves()) {
        const bool lane = move == Key::Left || move == Key::Right;
        if (lane && laneKeysSteer_ && !hitTest(input.laneKeyPoint(move))) {
            continue;  // the bird's move
        }
        UiButton* const to = moveFocus(focus, move);
        focusMoved_ = focusMoved_ || to != focus;
        focus = to;
    }
    focus_ = focus;
    if (input.confirmPressed() && focus != nullptr) {
        pressed_.push_back(focus);
    }
    if (input.pausePressed()) {
        const Entry* best = nullptr;
        for (const Entry& e : entries_) {
            if (e.button != nullptr && e.button->onPauseKey && focusable(*e.button) &&
                (best == nullptr ||
                 above(e.button->layer, e.order, best->button->layer, best->order))) {
                best = &e;
            }
        }
        if (best != nullptr) {
            pressed_.push_back(best->button);
        }
    }
}

}  // namespace tw
