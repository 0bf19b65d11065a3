#pragma once

#include <array>

#include "platform/Component.h"

namespace tw {

class GameObject;
class TextLabel;

// The first time ever each power-up is offered, a small tip names it and says what it does,
// for a few seconds, over the top of the field; it takes no touch and does not stop play.
// Which tips were shown is kept in the data folder, so each comes once.
class PowerUpTips final : public Component {
public:
    static constexpr float kShowSeconds = 3.0f;

    void onStart() override;
    void onFrameTick(float dt) override;

    // Inspector values, wired by the scene builder: the four pickups in the order of kTips
    // (guard, slow motion, magnet, bonus bag), and the tip's holder and lines.
    std::array<GameObject*, 4> pickups{};
    GameObject* tip = nullptr;
    TextLabel* title = nullptr;
    TextLabel* line = nullptr;

private:
    float shownFor_ = -1.0f;
};

}  // namespace tw
