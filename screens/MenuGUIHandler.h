#pragma once

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class GameObject;

// The menu's three cloud panels: they slide off the screen (right, left and down) and back
// to where they stood when the menu started. The menu opens behind them and they part.
class MenuGUIHandler final : public Component {
public:
    static constexpr float kDistance = 2000.0f;  // canvas pixels: well off the screen
    static constexpr float kSeconds = 1.0f;

    void onStart() override;
    void Move_Clouds_Away();
    void Move_Clouds_In();

    // Inspector values, wired by the scene builder.
    GameObject* cloud1_Panel = nullptr;
    GameObject* cloud2_Panel = nullptr;
    GameObject* cloud3_Panel = nullptr;
    bool clouds_away_at_start = true;

private:
    void slide(GameObject* panel, Vec3 to);
    Vec3 cloud1_Position;
    Vec3 cloud2_Position;
    Vec3 cloud3_Position;
};

}  // namespace tw
