#pragma once

#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/Vec.h"

namespace tw {

class Ad_Manager;
class Analytics_Manager;
class GameCompleteState_Script;
class GameObject;
class JsonDataController;
class Social_Manager;
class Sound_Manager;
class TextLabel;
class UiImage;

// The in-game screens: at the start of a run the cover clouds slide away and the heads-up
// display is set up for the mode and the mission kind; at its end the game-over, mission-failed
// or mission-finished screen is shown with its buttons, and a granted continue puts the run
// back on.
class RunSummary;

class GUIHandler final : public Component {
public:
    void onStart() override;

    // Start of a run.
    void GUI_Initial_Setup();
    void Mission_Start_GUI();
    void Endless_Mode_InGameScreen();
    void Mission_Mode_InGameScreen();
    Task Move_Clouds_Away();
    void Move_Clouds_In();

    // End of a run.
    void GameOver_GUI(std::int32_t score);
    void Mission_Failed_GUI();
    Task Mission_Finished_GUI();
    Task CountDown_For_Retry_Button();
    void display_Next_Button();
    void Continue_Used();

    // The percentage of the mission done, as the failure screen shows it (a mission whose
    // target is 0 counts as done: there was nothing to collect).
    float percentCompleted() const;

    // Inspector values, wired by the scene builder.
    Sound_Manager* sound_manager = nullptr;
    GameCompleteState_Script* gamecompletestate = nullptr;
    Ad_Manager* admanager = nullptr;
    tw::Analytics_Manager* Analytics_Manager = nullptr;  // named after its class
    Social_Manager* social_manager = nullptr;
    GameObject* settings_pannel = nullptr;
    GameObject* Confetti = nullptr;
    GameObject* testball = nullptr;
    GameObject* pause_button = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    GameObject* cloud1_Panel = nullptr;
    GameObject* cloud2_Panel = nullptr;
    GameObject* cloud3_Panel = nullptr;
    GameObject* cloud4_Panel = nullptr;
    Vec3 cloud1_posi;
    Vec3 cloud2_posi;
    Vec3 cloud3_posi;
    Vec3 cloud4_posi;
    GameObject* mission_Finished_GUI_Panel = nullptr;
    std::array<GameObject*, 3> Finish_Mission_Panel_Buttons{};
    GameObject* Congrats_Screen = nullptr;
    GameObject* Word_To_Collect_Panel = nullptr;
    GameObject* Target_Display_Panel = nullptr;
    TextLabel* ScoreText = nullptr;
    TextLabel* End_ScoreText = nullptr;
    TextLabel* HighScoreText = nullptr;
    GameObject* End_ScoreText_display = nullptr;
    GameObject* HighScoreText_display = nullptr;
    TextLabel* MissionFinishText = nullptr;
    TextLabel* Count_Down_Text = nullptr;
    GameObject* Mission_Next_Button = nullptr;
    TextLabel* Mission_next_button_text = nullptr;
    GameObject* Retry_Button = nullptr;
    std::array<const char*, 2> sprite_for_fish_gui{};
    UiImage* fish_gui_display = nullptr;
    bool display_ad = false;
    GameObject* Timer_Panel = nullptr;
    std::int32_t Active_Bricks_At_Death = 0;
    RunSummary* run_summary = nullptr;  // the end panel's body: what happened

    static constexpr float kCloudTravel = 2000.0f;  // canvas pixels: well off the screen
    static constexpr float kCloudSeconds = 1.0f;

private:
    void hideHud();
    void forcedAdRule();
    void continueOffer();
    void showEndPanel(bool missionFinished);
};

}  // namespace tw
