#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class GameObject;
class TextLabel;
class UiAnimator;
class UiButton;

// The menu's buttons and its back key: play (the current level, or endless once every
// mission is won), the level entry, the settings panel, the best-score reset and the quit
// confirmation. A cover over the menu takes every touch for its first two seconds.
class MenuButtonsScript final : public Component {
public:
    static constexpr float kInputSaverSeconds = 2.0f;  // real time

    void onStart() override;
    void onFrameTick(float dt) override;

    void Tap_To_Play_Button();
    void Into_Tap_To_Play_Button();
    void Plus_Button();
    void Minus_Button();
    void Go_TO_Button();
    void Display_Settings_Pannel();
    void Master_Reset_Button();
    void Yes_Button();
    void No_Button();
    Task Input_Saver_Function();

    // Inspector values, wired by the scene builder.
    UiAnimator* Settings_animator = nullptr;
    TextLabel* go_to_level_display_text = nullptr;
    GameObject* Settings_pannel = nullptr;
    TextLabel* Level_no = nullptr;
    UiButton* level_button = nullptr;  // the level label's own button
    GameObject* Input_Saver = nullptr;
    GameObject* pause_panel = nullptr;
    UiButton* tap_to_play_button = nullptr;

    std::int32_t go_to_level_no = 0;

private:
    void click();
    void showLevelEntry();
    void setPlayButtonsShown(bool shown);
};

}  // namespace tw
