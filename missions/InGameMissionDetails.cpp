#include "missions/InGameMissionDetails.h"

#include <string>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/DecimalText.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "shared/SceneNames.h"

namespace tw {

namespace {

void setEnabled(TextLabel* t, bool enabled) {
    if (t != nullptr) {
        t->enabled = enabled;
    }
}

void setText(TextLabel* t, std::string text) {
    if (t != nullptr) {
        t->text = std::move(text);
    }
}

// The shortest decimal form: 30 seconds reads "30", 22.5 reads "22.5".
std::string shortest(float value) {
    return shortestGeneral(value);
}

// Play begins: the hold on the game is let go at full speed.
void release(Time& time) {
    time.setSpeed(1.0f, Time::kDefaultFixedStep);
    time.setPaused(false);
}

}  // namespace

void InGameMissionDetails::onStart() {
    if (scene().store().read(keys::kMissionMode) != kMissionModeOn) {
        if (Mission_details_Screen_Panel != nullptr) {
            Mission_details_Screen_Panel->setActive(false);
        }
        return;
    }
    // The scene stands still behind the briefing: a hold on the game, released by play.
    Time& time = scene().time();
    time.setSpeed(time.speed(), Time::kDefaultFixedStep);
    time.setPaused(true);
    setEnabled(berries_to_collect_count_text, false);
    setEnabled(mission_objective_time_text, false);
    setEnabled(mission_objective_value_time_text, false);

    current_level = scene().store().read(keys::kCurrentLevel);
    mission_id = jsondatacontroller->mission_id;
    mission_target = jsondatacontroller->mission_target;
    time_to_complete_mission = float(jsondatacontroller->time_to_complete_mission);
    mission_name = jsondatacontroller->mission_name;
    mission_word_to_collect = jsondatacontroller->mission_word_to_collect;

    setText(player_level_number_text, std::to_string(mission_id));
    setText(mission_name_text, mission_name);
    if (mission_name == "Collect Berries" || mission_name == "Collect Berries With Magnet") {
        setText(mission_objective_value_text, std::to_string(mission_target));
    } else if (mission_name == "Survival - Survive the time") {
        setText(mission_objective_value_text, shortest(time_to_complete_mission));
    } else if (mission_name == "Berries in time") {
        setEnabled(berries_to_collect_count_text, true);
        setEnabled(mission_objective_time_text, true);
        setEnabled(mission_objective_value_time_text, true);
        setText(mission_objective_value_text, std::to_string(mission_target));
        setText(mission_objective_value_time_text, shortest(time_to_complete_mission));
    } else if (mission_name == "Collect Alphabets") {
        setText(mission_name_text, mission_name + " To Make Word");
        setText(mission_objective_value_text, mission_word_to_collect);
    }
}

void InGameMissionDetails::InGamePlayButton() {
    release(scene().time());
    if (Mission_details_Screen_Panel != nullptr) {
        Mission_details_Screen_Panel->setActive(false);
    }
}

void InGameMissionDetails::InGameBackButton() {
    release(scene().time());
    scene().loadScene(kMenuSceneName);
}

}  // namespace tw
