#include "scenes/MenuScene.h"

#include "platform/Camera.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "screens/MenuButtonsScript.h"

namespace tw {

void buildMenuScene(Scene& scene) {
    using namespace kit;
    GameObject& camera = object(scene, "MainCamera", "MainCamera", nullptr, {0, 0, -10});
    camera.addComponent<Camera>(5.0f);
    sprite(object(scene, "Background", "Untagged", &camera, {0, 0, 10}), "background",
           {5.7f, 10.2f}, kSky);
    sprite(object(scene, "MenuHills", "Untagged", nullptr, {0, -3.6f, 0}), "hills", {8.0f, 3.0f},
           kHills);
    sprite(object(scene, "MenuBird", "Untagged", nullptr, {0, 0.1f, 0}), "character", {1.6f, 1.6f},
           kPlayer);

    ui::Kit k{scene};
    GameObject& canvas = object(scene, "Canvas");
    auto& menu = canvas.addComponent<MenuButtonsScript>();
    k.label(canvas, "Tumblewick", {270, 120}, 72, ui_layer::kHud).color = {255, 236, 150, 255};
    menu.level_text = &k.label(k.node("Level_Text", &canvas), "", {270, 250}, 40, ui_layer::kHud);
    k.label(canvas, "Best", {270, 316}, 28, ui_layer::kHud);
    menu.high_score_text =
        &k.label(k.node("High_Score_Text", &canvas), "0", {270, 362}, 44, ui_layer::kHud);
    k.bigButton(
        "Tap_To_Play_Button", &canvas, {150, 660}, "ui_button_green", "ui_icon_play", "Play",
        "Tap_To_Play_Button", [&menu] { menu.Tap_To_Play_Button(); }, ui_layer::kHud);
    k.bigButton(
        "Endless_Button", &canvas, {150, 768}, "ui_button_orange", "ui_icon_retry", "Endless",
        "playEndless", [&menu] { menu.playEndless(); }, ui_layer::kHud);
}

}  // namespace tw
