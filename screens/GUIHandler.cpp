#include "screens/GUIHandler.h"

#include <cmath>
#include <string>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "play/TestBall.h"
#include "screens/ButtonHandler.h"
#include "screens/GameCompleteState_Script.h"
#include "screens/RunSummary.h"
#include "services/Ad_Manager.h"
#include "services/Analytics_Manager.h"
#include "services/Social_Manager.h"
#include "services/Sound_Manager.h"
#include "shared/Levels.h"

namespace tw {

namespace {

constexpr std::int32_t kForcedAdEvery = 2;  // replays between forced interstitials

void setActive(GameObject* o, bool active) {
    if (o != nullptr) {
        o->setActive(active);
    }
}

void setEnabled(TextLabel* t, bool enabled) {
    if (t != nullptr) {
        t->enabled = enabled;
    }
}

}  // namespace

void GUIHandler::onStart() {
    cloud1_posi = cloud1_Panel->position();
    cloud2_posi = cloud2_Panel->position();
    cloud3_posi = cloud3_Panel->position();
    cloud4_posi = cloud4_Panel->position();
    GUI_Initial_Setup();
    if (jsondatacontroller->mission_id > 3) {
        display_ad = true;
    }
}

void GUIHandler::GUI_Initial_Setup() {
    hideHud();
    if (run_summary != nullptr) {
        run_summary->hide();
    }
    setActive(settings_pannel, false);
    setEnabled(End_ScoreText, false);
    setEnabled(HighScoreText, false);
    setActive(End_ScoreText_display, false);
    setActive(HighScoreText_display, false);
    setActive(Confetti, false);
    setActive(mission_Finished_GUI_Panel, false);
    for (GameObject* group : Finish_Mission_Panel_Buttons) {
        setActive(group, false);
    }
    setActive(Mission_Next_Button, false);
    setActive(Retry_Button, false);
    Mission_Start_GUI();
    startTask(Move_Clouds_Away());
    setEnabled(MissionFinishText, false);
}

void GUIHandler::Mission_Start_GUI() {
    if (scene().store().read(keys::kMissionMode) != 0) {
        Mission_Mode_InGameScreen();
    } else {
        Endless_Mode_InGameScreen();
    }
}

namespace {

struct HudRow {
    const char* name;
    bool target;
    int icon;
    bool score;
    bool timer;
    bool word;
};

// Which parts of the heads-up display each mission kind shows.
constexpr HudRow kHudRows[] = {
    {"Collect Berries", true, 0, true, false, false},
    {"Collect Berries With Magnet", true, 1, true, false, false},
    {"Berries in time", true, 0, true, true, false},
    {"Survival - Survive the time", false, 0, false, true, false},
    {"Collect Alphabets", false, 0, false, false, true},
};

}  // namespace

void GUIHandler::Endless_Mode_InGameScreen() {
    setActive(Target_Display_Panel, false);
    if (fish_gui_display != nullptr) {
        fish_gui_display->sprite = sprite_for_fish_gui[0];
        fish_gui_display->enabled = true;
    }
    setEnabled(ScoreText, true);
    setActive(Timer_Panel, false);
}

void GUIHandler::Mission_Mode_InGameScreen() {
    for (const HudRow& row : kHudRows) {
        if (jsondatacontroller->mission_name != row.name) {
            continue;
        }
        setActive(Target_Display_Panel, row.target);
        if (fish_gui_display != nullptr) {
            fish_gui_display->sprite = sprite_for_fish_gui[std::size_t(row.icon)];
            fish_gui_display->enabled = row.score;
        }
        setEnabled(ScoreText, row.score);
        setActive(Timer_Panel, row.timer);
        if (row.word) {
            setActive(Word_To_Collect_Panel, true);
        }
        return;
    }
}

Task GUIHandler::Move_Clouds_Away() {
    co_await WaitSeconds{0.2f};
    Tweens& tweens = scene().tweens();
    auto slide = [&](GameObject* cloud, Vec3 by) {
        const Vec3 at = cloud->position();
        tweens.jump(*cloud, {at.x + by.x, at.y + by.y, 0.0f}, 0.0f, 1, kCloudSeconds);
    };
    slide(cloud1_Panel, {kCloudTravel, 0, 0});
    slide(cloud2_Panel, {-kCloudTravel, 0, 0});
    slide(cloud3_Panel, {0, kCloudTravel, 0});
    slide(cloud4_Panel, {kCloudTravel, 0, 0});
}

void GUIHandler::Move_Clouds_In() {
    Tweens& tweens = scene().tweens();
    tweens.jump(*cloud1_Panel, cloud1_posi, 0.0f, 1, kCloudSeconds);
    tweens.jump(*cloud2_Panel, cloud2_posi, 0.0f, 1, kCloudSeconds);
    tweens.jump(*cloud3_Panel, cloud3_posi, 0.0f, 1, kCloudSeconds);
    tweens.jump(*cloud4_Panel, cloud4_posi, 0.0f, 1, kCloudSeconds);
}

void GUIHandler::hideHud() {
    setActive(Word_To_Collect_Panel, false);
    setActive(Target_Display_Panel, false);
    setEnabled(ScoreText, false);
    if (fish_gui_display != nullptr) {
        fish_gui_display->enabled = false;
    }
    setActive(Timer_Panel, false);
}

void GUIHandler::forcedAdRule() {
    SettingsStore& store = scene().store();
    if (store.read(keys::kForcedAdCounter) != kForcedAdEvery) {
        return;
    }
    store.write(keys::kForcedAdCounter, 0);
    if (display_ad) {
        admanager->display_Interstitial_Ad();
    }
}

void GUIHandler::continueOffer() {
    const GameObject* canvas = scene().find("Canvas");
    const ButtonHandler* buttons =
        canvas != nullptr ? canvas->getComponent<ButtonHandler>() : nullptr;
    if (buttons != nullptr && buttons->continue_btn_used) {
        setEnabled(Count_Down_Text, false);
        setActive(Retry_Button, true);
        setActive(Finish_Mission_Panel_Buttons[2], false);
    } else {
        setActive(Finish_Mission_Panel_Buttons[2], true);
        startTask(CountDown_For_Retry_Button());
    }
}

void GUIHandler::showEndPanel(bool missionFinished) {
    setActive(settings_pannel, true);
    setActive(mission_Finished_GUI_Panel, true);
    setActive(Finish_Mission_Panel_Buttons[0], missionFinished);
    setActive(Finish_Mission_Panel_Buttons[1], !missionFinished);
}

void GUIHandler::GameOver_GUI(std::int32_t score) {
    gamecompletestate->Kill_Assets();
    Active_Bricks_At_Death = testball->getComponent<TestBall>()->Active_Bricks_Ingame;
    setActive(testball, false);
    setActive(pause_button, false);
    showEndPanel(false);
    forcedAdRule();
    continueOffer();
    hideHud();
    setActive(End_ScoreText_display, true);
    setActive(HighScoreText_display, true);
    End_ScoreText->text = std::to_string(score);
    HighScoreText->text = std::to_string(scene().store().read(keys::kHighScore));
    setEnabled(End_ScoreText, true);
    setEnabled(HighScoreText, true);
    if (run_summary != nullptr) {
        run_summary->showLost();
    }
}

float GUIHandler::percentCompleted() const {
    const TestBall* ball = TestBall::find(scene());
    const GameObject* managerObject = scene().find("GameManager");
    const GameManager* manager =
        managerObject != nullptr ? managerObject->getComponent<GameManager>() : nullptr;
    const float score = ball != nullptr ? float(ball->Score) : 0.0f;
    const std::string& name = jsondatacontroller->mission_name;
    // A share of a target of 0 has no value; with nothing to collect the mission counts as
    // done, rather than showing a division by zero.
    auto share = [](float part, float whole) {
        return whole != 0.0f ? part / whole * 100.0f : 100.0f;
    };
    const float target = float(jsondatacontroller->mission_target);
    if (name == "Collect Berries" || name == "Berries in time") {
        return share(score, target);
    }
    if (name == "Collect Berries With Magnet") {
        return share(ball != nullptr ? float(ball->Fish_By_Magnet_Score) : 0.0f, target);
    }
    if (name == "Collect Alphabets") {
        const float letters = manager != nullptr ? float(manager->no_of_letters_collected) : 0.0f;
        return share(letters, float(jsondatacontroller->mission_word_to_collect.size()));
    }
    if (name == "Survival - Survive the time") {
        const float fill = manager != nullptr && manager->Timer_Gold_Line != nullptr
                               ? manager->Timer_Gold_Line->fillAmount
                               : 1.0f;
        return (1.0f - fill) * 100.0f;
    }
    return score * 100.0f;
}

void GUIHandler::Mission_Failed_GUI() {
    const float percent = percentCompleted();
    if (const GameObject* managerObject = scene().find("GameManager")) {
        if (const auto* manager = managerObject->getComponent<GameManager>()) {
            manager->traceMission(false);
        }
    }
    Active_Bricks_At_Death = testball->getComponent<TestBall>()->Active_Bricks_Ingame;
    Analytics_Manager->Level_Failed_Event(jsondatacontroller->mission_id);
    social_manager->Level_Failed_Event(jsondatacontroller->mission_id);
    setActive(pause_button, false);
    gamecompletestate->Kill_Assets();
    forcedAdRule();
    setActive(testball, false);
    showEndPanel(false);
    continueOffer();
    hideHud();
    // "F0": fixed point without decimals, rounded half away from zero.
    MissionFinishText->text = std::to_string(std::llround(double(percent))) + "% Completed";
    setEnabled(MissionFinishText, true);
    if (run_summary != nullptr) {
        run_summary->showLost();
    }
    Move_Clouds_In();
}

Task GUIHandler::Mission_Finished_GUI() {
    Analytics_Manager->Level_Completed_Event(jsondatacontroller->mission_id);
    social_manager->Level_Completed_Event(jsondatacontroller->mission_id);
    sound_manager->Play_levelup_audio();
    gamecompletestate->Kill_Assets();
    setActive(pause_button, false);
    setActive(Confetti, true);
    if (TestBall* ball = TestBall::find(scene())) {
        ball->Mission_Complete_Condition();
    }
    setActive(settings_pannel, true);
    setActive(mission_Finished_GUI_Panel, true);
    setEnabled(MissionFinishText, true);
    MissionFinishText->text = "Level Completed";
    if (run_summary != nullptr) {
        run_summary->showWon();
    }
    hideHud();
    setActive(Finish_Mission_Panel_Buttons[0], true);
    setActive(Finish_Mission_Panel_Buttons[1], false);
    setActive(Finish_Mission_Panel_Buttons[2], false);
    scene().store().write(keys::kForcedAdCounter, 0);
    if (!display_ad) {
        display_Next_Button();
        co_return;
    }
    co_await WaitRealSeconds{4.0f};
    admanager->display_Interstitial_Ad();
    co_await WaitRealSeconds{1.0f};
    display_Next_Button();
}

Task GUIHandler::CountDown_For_Retry_Button() {
    for (const char* digit : {"3", "2", "1"}) {
        Count_Down_Text->text = digit;
        co_await WaitRealSeconds{1.0f};
    }
    setEnabled(Count_Down_Text, false);
    setActive(Retry_Button, true);
}

void GUIHandler::display_Next_Button() {
    if (display_ad) {
        setActive(Confetti, false);
        setActive(testball, false);
    }
    setActive(Mission_Next_Button, true);
    const std::int32_t level = scene().store().read(keys::kCurrentLevel);
    if (level == kAllMissionsWon) {
        setActive(Congrats_Screen, true);
        if (run_summary != nullptr) {
            run_summary->hide();  // the trophy says it all, over the panel's body
        }
        Analytics_Manager->Endless_level_reached();
        Mission_next_button_text->text = "Next";
    } else {
        Mission_next_button_text->text = "Level " + std::to_string(shownLevel(level));
    }
}

void GUIHandler::Continue_Used() {
    GUI_Initial_Setup();
    setActive(pause_button, true);
    setActive(testball, true);
    if (TestBall* ball = TestBall::find(scene())) {
        ball->balldead = false;
    }
    gamecompletestate->Continue_pressed(Active_Bricks_At_Death);
    // A mission lost to its clock would fail again at once with the clock at zero.
    if (GameObject* managerObject = scene().find("GameManager")) {
        if (auto* manager = managerObject->getComponent<GameManager>()) {
            manager->Continue_Used();
        }
    }
}

}  // namespace tw
