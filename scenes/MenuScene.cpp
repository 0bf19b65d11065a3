#include "scenes/MenuScene.h"

#include <filesystem>
#include <string>

#include "platform/Camera.h"
#include "platform/FileUrl.h"
#include "platform/UiAnimator.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "screens/MenuButtonsScript.h"
#include "screens/MenuGUIHandler.h"
#include "screens/MenuScript.h"
#include "screens/Settings_Pannel_script.h"
#include "services/Analytics_Manager.h"
#include "services/MusicPlayer.h"

namespace tw {

namespace {

using namespace ui;

// The menu's world: a wider view than play's first one, so the bird's bounce (the same
// gravity as in play) fits between the title and the buttons.
constexpr float kCameraSize = 7.0f;
constexpr Vec2 kBackgroundSize{8.0f, 14.3f};
constexpr float kBirdGravityScale = 4.5f;  // an impulse of 15 rises 2.55 units
constexpr float kBirdSize = 1.4f;
constexpr float kBirdRadius = 0.5f;
constexpr float kBirdStartY = 1.88f;  // the top of its bounce
constexpr Vec2 kBrickSize{1.6f, 1.167f};
constexpr float kBrickY = -1.567f;  // its grass at y = -1.167
constexpr Vec2 kBrickFaceHalf{0.7f, 0.15f};
constexpr Vec2 kBrickFaceOffset{0.0f, 0.25f};

// Draw layers, back to front. The cover that takes the touches of the first two seconds lies
// over every control.
constexpr int kControls = ui_layer::kHud;
constexpr int kInputSaver = ui_layer::kHud + 55;
constexpr int kClouds = ui_layer::kHud + 70;
constexpr int kSettings = ui_layer::kPanels;
constexpr int kQuit = ui_layer::kPanels + 20;

constexpr float kSmallButton = 64.0f;

UiButton& smallRoundButton(const Kit& k, const std::string& name, GameObject* parent, Vec2 at,
                           const char* icon, std::string handler, std::function<void()> action) {
    const UiRect rect{at, {kSmallButton, kSmallButton}};
    UiButton& b = k.button(name, parent, rect, std::move(handler), std::move(action), kControls);
    k.image(b.gameObject(), "ui_button_round", rect, kControls);
    k.image(b.gameObject(), icon, {at + Vec2{3, 3}, {58, 58}}, kControls);
    return b;
}

// The icon of a round button: the image drawn over its face.
UiImage* iconOf(const UiButton& button) {
    UiImage* icon = nullptr;
    for (const auto& c : button.gameObject().components()) {
        if (auto* image = dynamic_cast<UiImage*>(c.get())) {
            icon = image;
        }
    }
    return icon;
}

}  // namespace

std::string sourcePageUrl(std::string_view page) {
    return FileUrl::of(std::filesystem::path(TW_SOURCE_DOCS_DIR) / page);
}

void buildMenuScene(Scene& scene, const MenuSceneOptions& options) {
    using namespace kit;
    GameObject& camera = object(scene, "MainCamera", "MainCamera", nullptr, {0, 0, -10});
    camera.addComponent<Camera>(kCameraSize);
    sprite(object(scene, "Background", "Untagged", &camera, {0, 0, 10}), "background",
           kBackgroundSize, kSky);
    sprite(object(scene, "MenuHills", "Untagged", nullptr, {0, -5.2f, 0}), "hills", {11.0f, 4.2f},
           kHills);
    // The collection switch of the analytics service: the menu's own events go out at once.
    object(scene, "Analytics_Manager").addComponent<Analytics_Manager>();

    // The bird and its brick.
    GameObject& brick = object(scene, "MenuBrick", MenuScript::kBrickTag, nullptr, {0, kBrickY, 0});
    sprite(brick, "SKY_BASE", kBrickSize, kBricks);
    trigger(brick, box(kBrickFaceHalf, kBrickFaceOffset));
    GameObject& bird = object(scene, "MenuBall", "Untagged", nullptr, {0, kBirdStartY, 0});
    sprite(bird, "character", {kBirdSize, kBirdSize}, kPlayer);
    bird.addComponent<Body2D>(BodyType::Dynamic, std::vector<ShapeDef>{circle(kBirdRadius)},
                              kBirdGravityScale);
    auto& menuScript = bird.addComponent<MenuScript>();

    Kit k{scene};
    GameObject& canvas = object(scene, "Canvas");
    auto& menu = canvas.addComponent<MenuButtonsScript>();
    auto& settingsScript = canvas.addComponent<Settings_Pannel_script>();
    canvas.addComponent<MusicPlayer>();

    // Best score, top left; the settings gear, top right.
    k.image(k.node("Best_Icon", &canvas), "ui_icon_berry", {{24, 28}, {60, 60}}, kControls);
    k.label(canvas, "Best", {94, 40}, 22, kControls, TextAlign::Left);
    TextLabel& best =
        k.label(k.node("High_Score_Text", &canvas), "0", {94, 74}, 40, kControls, TextAlign::Left);
    best.color = {255, 244, 214, 255};
    k.roundButton(
        "Settings_Button", &canvas, {432, 24}, "ui_icon_settings", "Display_Settings_Pannel",
        [&menu] { menu.Display_Settings_Pannel(); }, kControls);

    GameObject& title = k.node("Title_Plate", &canvas);
    k.image(title, "menu_title_plate", {{50, 112}, {440, 120}}, kControls);
    k.label(title, "Tumblewick", {270, 166}, 54, kControls).color = {255, 236, 150, 255};

    // The level label, which also plays that level as a mission (endless mode once every
    // mission is won: the menu binds it to the play button's handler then).
    UiButton& levelPlate = k.button(
        "Into_Tap_To_Play_Button", &canvas, {{110, 240}, {320, 72}}, "Into_Tap_To_Play_Button",
        [&menu] { menu.Into_Tap_To_Play_Button(); }, kControls);
    TextLabel& level = k.label(levelPlate.gameObject(), "", {254, 276}, 40, kControls);
    k.image(levelPlate.gameObject(), "ui_icon_play", {{364, 254}, {44, 44}}, kControls);

    UiButton& play = k.bigButton(
        "Tap_To_Play_Button", &canvas, {150, 660}, "ui_button_green", "ui_icon_play", "Play",
        "Tap_To_Play_Button", [&menu] { menu.Tap_To_Play_Button(); }, kControls);
    play.focusFirst = true;

    // The level entry: minus, the number, plus and go.
    GameObject& entry = k.node("Go_To_Level", &canvas);
    smallRoundButton(k, "Minus_Button", &entry, {58, 872}, "menu_icon_minus", "Minus_Button",
                     [&menu] { menu.Minus_Button(); });
    k.image(entry, "menu_level_box", {{134, 872}, {100, 64}}, kControls);
    TextLabel& entryNumber =
        k.darkLabel(k.node("Go_To_Level_Text", &entry), "0", {184, 900}, 34, kControls);
    smallRoundButton(k, "Plus_Button", &entry, {246, 872}, "menu_icon_plus", "Plus_Button",
                     [&menu] { menu.Plus_Button(); });
    UiButton& go = k.button(
        "Go_To_Button", &entry, {{326, 872}, {156, 64}}, "Go_TO_Button",
        [&menu] { menu.Go_TO_Button(); }, kControls);
    k.image(go.gameObject(), "ui_button_blue", go.rect, kControls);
    k.label(go.gameObject(), "Go to", {404, 899}, 30, kControls);

    // The settings panel: sound, best-score reset and the two links.
    GameObject& settings =
        k.panel("Settings_Pannel", &canvas, {{0, 0}, {540, 960}}, true, kSettings);
    k.image(settings, "ui_panel", {{50, 140}, {440, 660}}, kSettings);
    k.darkLabel(settings, "Settings", {270, 196}, 48, kSettings);
    k.roundButton(
        "Close_Settings_Button", &settings, {408, 112}, "ui_icon_close", "Display_Settings_Pannel",
        [&menu] { menu.Display_Settings_Pannel(); }, kSettings);
    UiButton& sound = k.roundButton(
        "Sound_Button", &settings, {90, 250}, "ui_icon_sound_on", "Toogle_Sound",
        [&settingsScript] { settingsScript.Toogle_Sound(); }, kSettings);
    sound.focusFirst = true;
    k.darkLabel(settings, "Sound", {200, 292}, 34, kSettings).align = TextAlign::Left;
    k.bigButton(
        "Reset_Button", &settings, {80, 360}, "ui_button_orange", nullptr, "Reset best",
        "Master_Reset_Button", [&menu] { menu.Master_Reset_Button(); }, kSettings, 380);
    UiButton& privacy = k.bigButton(
        "Privacy_Policy_Button", &settings, {80, 468}, "ui_button_blue", "menu_icon_link",
        "Privacy policy", "Open_Privacy_Policy",
        [&settingsScript] { settingsScript.Open_Privacy_Policy(); }, kSettings, 380);
    privacy.gameObject().getComponent<TextLabel>()->pixelSize = 30;
    k.bigButton(
        "Terms_Of_Use_Button", &settings, {80, 576}, "ui_button_blue", "menu_icon_link",
        "Terms of use", "Open_Terms_Of_Use",
        [&settingsScript] { settingsScript.Open_Terms_Of_Use(); }, kSettings, 380);
    GameObject& linkFailed = k.node("Link_Failed_Text", &settings);
    k.image(linkFailed, "", {{84, 690}, {372, 80}}, kSettings).color = {255, 228, 220, 255};
    k.darkLabel(linkFailed, "The page could not be opened.", {270, 716}, 24, kSettings);
    k.darkLabel(linkFailed, "Check your browser.", {270, 746}, 24, kSettings);
    auto& animator = settings.addComponent<UiAnimator>();
    animator.bind("Settings_Trigger", [&scene, &settings] {
        // The panel drops in from a little above.
        settings.setLocalPosition({0, -40, 0});
        scene.tweens().moveY(settings, 0.0f, 0.25f);
    });

    // The quit confirmation, on the back key.
    GameObject& quit = k.panel("Quit_Pannel", &canvas, {{0, 0}, {540, 960}}, true, kQuit);
    k.image(quit, "ui_panel_small", {{50, 330}, {440, 300}}, kQuit);
    k.darkLabel(quit, "Leave the game?", {270, 380}, 40, kQuit);
    k.bigButton(
        "Yes_Button", &quit, {86, 490}, "ui_button_orange", nullptr, "Yes", "Yes_Button",
        [&menu] { menu.Yes_Button(); }, kQuit, 174);
    UiButton& no = k.bigButton(
        "No_Button", &quit, {280, 490}, "ui_button_green", nullptr, "No", "No_Button",
        [&menu] { menu.No_Button(); }, kQuit, 174);
    k.panelOf(quit).defaultButton = &no;

    // The opening: clouds that part, and a cover that takes every touch meanwhile.
    auto& clouds = canvas.addComponent<MenuGUIHandler>();
    const Vec3 cloudAt[3] = {{210, -60, 0}, {-290, -60, 0}, {-40, 420, 0}};
    GameObject* cloud[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject& c = k.node("Cloud" + std::to_string(i + 1) + "_Panel", &canvas);
        c.setLocalPosition(cloudAt[i]);
        k.image(c, "ui_cloud_cover_" + std::to_string(i + 1), {{0, 0}, {620, 560}}, kClouds);
        cloud[i] = &c;
    }
    GameObject& saver = k.panel("Input_Saver", &canvas, {{0, 0}, {540, 960}}, true, kInputSaver);
    k.panelOf(saver).dim = {0, 0, 0, 0};

    // Wiring.
    menuScript.HighScore = &best;
    menu.Settings_animator = &animator;
    menu.go_to_level_display_text = &entryNumber;
    menu.Settings_pannel = &settings;
    menu.Level_no = &level;
    menu.level_button = &levelPlate;
    menu.Input_Saver = &saver;
    menu.pause_panel = &quit;
    menu.tap_to_play_button = &play;
    settingsScript.sound_button = iconOf(sound);
    settingsScript.link_failed_text = &linkFailed;
    settingsScript.privacy_policy_url = options.privacyPolicy;
    settingsScript.terms_of_use_url = options.termsOfUse;
    clouds.cloud1_Panel = cloud[0];
    clouds.cloud2_Panel = cloud[1];
    clouds.cloud3_Panel = cloud[2];

    for (GameObject* o : {&settings, &quit, &saver, &linkFailed}) {
        o->traceShowHide();
    }
    for (GameObject* o : {&settings, &quit, &linkFailed}) {
        o->setActive(false);
    }
}

}  // namespace tw
