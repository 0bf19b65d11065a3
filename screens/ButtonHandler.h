#pragma once

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class Ad_Manager;
class GameObject;
class Sound_Manager;
class TestBall;
class UiAnimator;
class UiButton;

// Answers every button of the game scene and the back key: the introduction page and its
// tap to play, the how-to-play hint, pause and resume, the quit confirmation, the settings
// panel, replay, home, next level and the continue offer.
class ButtonHandler final : public Component {
public:
    void onLoad() override;
    void onStart() override;
    void onFrameTick(float dt) override;

    void Yes_Button();
    void No_Button();
    void Paused_Button();
    void Resume_Button_Function();
    void Mission_Next_Button();
    void Tap_to_Play_ingame();
    void ExitGame();
    void homeButtonforscene2();
    void replayButton();
    void Display_Settings_inner_pannel();
    void Close_Ad_Break_Button();
    void Continue_Game_Function();
    void Re_Ad_LoadFailed();
    Task How_To_Play_Pannel();

    // Inspector values, wired by the scene builder.
    Sound_Manager* sound_manager = nullptr;
    tw::Ad_Manager* Ad_Manager = nullptr;  // named after its class, as wired in the scene
    UiAnimator* settings_pannel_animator = nullptr;
    TestBall* testball_Script = nullptr;
    GameObject* quit_pannel = nullptr;
    GameObject* pause_pannel = nullptr;
    GameObject* Ad_Break_Pannel = nullptr;
    GameObject* Ad_Break_Back_Pannel = nullptr;
    GameObject* Check_Network_Text = nullptr;
    GameObject* Back_Pannel = nullptr;
    GameObject* pause_button = nullptr;
    GameObject* Intro_Pannel = nullptr;
    GameObject* settings_Pannel_inner = nullptr;
    GameObject* On_Screen_Display = nullptr;
    GameObject* Mission_Detail_Screen_Panel = nullptr;
    GameObject* Mission_Collect_Berries_Screen = nullptr;
    GameObject* Mission_Collect_Berries_In_Time_Screen = nullptr;
    GameObject* Mission_Collect_Berries_With_Magnet_Screen = nullptr;
    GameObject* Mission_Survive_Screen = nullptr;
    GameObject* Mission_Collect_Letter_Screen = nullptr;
    GameObject* Endless_Mode_Screen = nullptr;
    UiButton* Next_Button = nullptr;
    UiButton* Retry_Button = nullptr;
    UiButton* Settings_Button = nullptr;
    UiButton* Resume_Button = nullptr;
    UiButton* Continue_Button = nullptr;
    bool continue_btn_used = false;

private:
    // What the back key found, for No to put back.
    struct BeforeQuit {
        bool paused = false;
        bool moveable = true;
        bool settingsResponsive = true;
    };

    void click();
    void pause();  // what the pause button does, but the click
    void setMoveable(bool moveable);
    void showIntroPage(GameObject* page);

    BeforeQuit beforeQuit_;
};

}  // namespace tw
