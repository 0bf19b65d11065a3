#include "screens/MenuGUIHandler.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"

namespace tw {

namespace {
Vec3 positionOf(const GameObject* o) {
    return o != nullptr ? o->localPosition() : Vec3{};
}
}  // namespace

void MenuGUIHandler::onStart() {
    cloud1_Position = positionOf(cloud1_Panel);
    cloud2_Position = positionOf(cloud2_Panel);
    cloud3_Position = positionOf(cloud3_Panel);
    if (clouds_away_at_start) {
        Move_Clouds_Away();
    }
}

// A jump of height 0 is a straight slide.
void MenuGUIHandler::slide(GameObject* panel, Vec3 to) {
    if (panel != nullptr) {
        scene().tweens().jump(*panel, to, 0.0f, 1, kSeconds);
    }
}

// From where each panel is now: right, left and down.
void MenuGUIHandler::Move_Clouds_Away() {
    const Vec3 c1 = positionOf(cloud1_Panel);
    const Vec3 c2 = positionOf(cloud2_Panel);
    const Vec3 c3 = positionOf(cloud3_Panel);
    slide(cloud1_Panel, {c1.x + kDistance, c1.y, 0.0f});
    slide(cloud2_Panel, {c2.x - kDistance, c2.y, 0.0f});
    slide(cloud3_Panel, {c3.x, c3.y + kDistance, 0.0f});
}

void MenuGUIHandler::Move_Clouds_In() {
    slide(cloud1_Panel, cloud1_Position);
    slide(cloud2_Panel, cloud2_Position);
    slide(cloud3_Panel, cloud3_Position);
}

}  // namespace tw
