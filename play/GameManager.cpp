#include "play/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "missions/Alphabet_Spawner.h"
#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/UiImage.h"
#include "play/TestBall.h"
#include "screens/GUIHandler.h"
#include "services/Analytics_Manager.h"
#include "services/Notification_Manager.h"
#include "shared/Levels.h"

namespace tw {

namespace {
constexpr std::int32_t kOwl1DefaultArrival = 20;
constexpr std::int32_t kOwl2DefaultArrival = 26;
constexpr float kCameraZ = -10.0f;
}  // namespace

void GameManager::onLoad() {
    Time& time = scene().time();
    time.qualityLevel = 1;
    time.targetFrameRate = 60;
    const JsonDataController& config = *jsondatacontroller;
    mission_id = config.mission_id;
    mission_target = config.mission_target;
    time_to_complete_mission = config.time_to_complete_mission;
    mission_name = config.mission_name;
    mission_word_to_collect = config.mission_word_to_collect;
    mission_owl1_active_ingame = config.mission_owl1_active_ingame;
    mission_owl1_spawn_at = config.mission_owl1_spawn_at;
    mission_owl2_active_ingame = config.mission_owl2_active_ingame;
    mission_owl2_spawn_at = config.mission_owl2_spawn_at;
}

void GameManager::setView(Vec3 backgroundScale, float size, float cameraY) {
    background->setLocalScale(backgroundScale);
    MainCamera->getComponent<Camera>()->orthographicSize = size;
    MainCamera->setPosition({0.0f, cameraY, kCameraZ});
}

float GameManager::cameraSize() const {
    const auto* camera = MainCamera->getComponent<Camera>();
    return camera != nullptr ? camera->orthographicSize : 0.0f;
}

void GameManager::onStart() {
    no_of_letters_collected = 0;
    setView({1.0f, 1.01f, 0.593f}, 5.0f, 0.0f);
    target_time = time_to_complete_mission;
    managecameraandbackground(0);
    manageowls(0);
    analytics_manager->Level_Started_Event(mission_id);
    alphabets_of_word_to_collect.assign(mission_word_to_collect.begin(),
                                        mission_word_to_collect.end());
    if (timer_seconds_text != nullptr) {
        timer_seconds_text->setActive(false);
    }
}

void GameManager::managecameraandbackground(std::int32_t /*brickbouncecount*/) {
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr) {
        return;
    }
    switch (ball->leftLane) {
        case 2:
            setView({1.0f, 1.01f, 0.593f}, 5.0f, 0.0f);
            break;
        case 1:
            setView({1.41f, 1.4f, 0.593f}, 7.0f, 1.3f);
            break;
        case 0:
            setView({1.91f, 1.92f, 0.593f}, 9.5f, 3.0f);
            break;
        default:
            break;  // the three-lane row keeps the start setting
    }
}

void GameManager::manageowls(std::int32_t n) {
    const int mode = scene().store().read(keys::kMissionMode);
    if (mode == kEndlessMode) {
        if (n == kOwl1DefaultArrival) {
            owl1script->createowl1();
        } else if (n == kOwl2DefaultArrival) {
            owl2script->createowl2();
        }
    } else if (mode == kMissionModeOn &&
               (mission_owl1_active_ingame || mission_owl2_active_ingame)) {
        spawn_owl_1(n);
        spawn_owl_2(n);
    }
}

void GameManager::spawn_owl_1(std::int32_t n) {
    const std::int32_t at =
        mission_owl1_spawn_at == 0 ? kOwl1DefaultArrival : mission_owl1_spawn_at;
    if (mission_owl1_active_ingame && n == at) {
        owl1script->createowl1();
    }
}

void GameManager::spawn_owl_2(std::int32_t n) {
    const std::int32_t at =
        mission_owl2_spawn_at == 0 ? kOwl2DefaultArrival : mission_owl2_spawn_at;
    if (mission_owl2_active_ingame && n == at) {
        owl2script->createowl2();
    }
}

void GameManager::onPhysicsTick(float dt) {
    const TestBall* ball = testball->getComponent<TestBall>();
    if (!timer_ON || !ball->moveable || time_to_complete_mission < 0.0f) {
        return;
    }
    // Slow motion halves the time scale and the physics step: doubling the step keeps the
    // countdown at real-time speed.
    const float step = ball->slowmotionactive ? 2.0f * dt : dt;
    time_to_complete_mission -= step;
    if (Timer_Gold_Line != nullptr && target_time > 0.0f) {
        Timer_Gold_Line->fillAmount = time_to_complete_mission / target_time;
    }
    if (timer_seconds_text != nullptr) {
        if (auto* label = timer_seconds_text->getComponent<TextLabel>()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", double(time_to_complete_mission));
            label->text = text;
        }
    }
}

void GameManager::onFrameTick(float /*dt*/) {
    no_of_letters_collected = 0;
    const bool playerShown = testball->activeInHierarchy();
    if (!playerShown) {
        timer_ON = false;
    }
    if (current_mission_completed) {
        timer_ON = false;
        if (!notification_cancelled) {
            notification_manager->Cancel_Mission_Failed_Notification();
            notification_cancelled = true;
        }
    } else if (playerShown) {
        if (!notification_set) {
            notification_manager->Set_Mission_Failed_Notification(
                plusOneHeld(scene().store().read(keys::kCurrentLevel)));
            notification_set = true;
        }
        Mission_Goal_Checker();
    }
    no_of_letters_collected = std::int32_t(
        std::count(alphabets_of_word_to_collect.begin(), alphabets_of_word_to_collect.end(), '-'));
}

namespace {

enum class Goal { Open, Won, Lost };

}  // namespace

void GameManager::Mission_Goal_Checker() {
    if (scene().store().read(keys::kMissionMode) != kMissionModeOn) {
        return;
    }
    const TestBall* ball = TestBall::find(scene());
    const std::int32_t score = ball != nullptr ? ball->Score : 0;
    const std::int32_t magnetScore = ball != nullptr ? ball->Fish_By_Magnet_Score : 0;
    auto showSeconds = [this](bool shown) {
        if (timer_seconds_text != nullptr) {
            timer_seconds_text->setActive(shown);
        }
    };
    auto showTarget = [this] {
        if (Target_Value_Text != nullptr) {
            Target_Value_Text->text = std::to_string(mission_target);
        }
    };
    Goal goal = Goal::Open;
    if (mission_name == "Collect Berries" || mission_name == "Collect Berries With Magnet") {
        timer_ON = false;
        showSeconds(false);
        showTarget();
        const std::int32_t counted = mission_name == "Collect Berries" ? score : magnetScore;
        goal = counted >= mission_target ? Goal::Won : Goal::Open;
    } else if (mission_name == "Survival - Survive the time") {
        timer_ON = true;
        showSeconds(true);
        goal = time_to_complete_mission <= 0.0f ? Goal::Won : Goal::Open;
    } else if (mission_name == "Berries in time") {
        timer_ON = true;
        showSeconds(true);
        showTarget();
        if (time_to_complete_mission <= 0.0f) {
            goal = Goal::Lost;
        } else if (score >= mission_target) {
            timer_ON = false;
            goal = Goal::Won;
        }
    } else if (mission_name == "Collect Alphabets") {
        timer_ON = false;
        goal = alphabet_Spawner != nullptr && alphabet_Spawner->mission_completed ? Goal::Won
                                                                                  : Goal::Open;
    }
    if (goal == Goal::Open) {
        return;
    }
    if (goal == Goal::Lost) {
        guihandler->Mission_Failed_GUI();  // which traces the failure, as for a fall
        return;
    }
    traceMission(true);
    current_mission_completed = true;
    // One more than the file holds, not than this game loaded: another game on the same
    // folder may have won levels meanwhile.
    scene().store().increment(keys::kCurrentLevel, kAllMissionsWon);
    startTask(guihandler->Mission_Finished_GUI());
}

float GameManager::Continue_Used() {
    if (mission_name != "Berries in time" || time_to_complete_mission > 0.0f) {
        return 0.0f;
    }
    const float given = std::max(kMinContinueSeconds, kContinueShareOfTime * target_time);
    time_to_complete_mission = given;
    if (Timer_Gold_Line != nullptr && target_time > 0.0f) {
        Timer_Gold_Line->fillAmount = std::min(1.0f, given / target_time);
    }
    Trace& trace = scene().trace();
    if (trace.enabled()) {
        trace.line(nlohmann::json{
            {"event", "mission"},
            {"frame", scene().time().frameCount()},
            {"what", "time given back"},
            {"seconds",
             given}}.dump());
    }
    return given;
}

void GameManager::traceMission(bool won) const {
    Trace& trace = scene().trace();
    if (!trace.enabled()) {
        return;
    }
    const TestBall* ball = TestBall::find(scene());
    const std::int32_t score = ball != nullptr ? ball->Score : 0;
    const std::int32_t magnetScore = ball != nullptr ? ball->Fish_By_Magnet_Score : 0;
    trace.line(jsonText(nlohmann::json{{"event", "mission"},
                                       {"frame", scene().time().frameCount()},
                                       {"what", won ? "won" : "failed"},
                                       {"kind", mission_name},
                                       {"level", scene().store().read(keys::kCurrentLevel)},
                                       {"score", score},
                                       {"magnet_score", magnetScore},
                                       {"letters", no_of_letters_collected},
                                       {"time_left", time_to_complete_mission}}));
}

}  // namespace tw
