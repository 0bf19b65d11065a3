#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace tw {

class GameObject;
class JsonDataController;
class TextLabel;

// The mission briefing: in mission mode the game scene waits behind it until play is
// pressed, and it tells the player the level's goal.
class InGameMissionDetails final : public Component {
public:
    void onStart() override;
    void InGamePlayButton();
    void InGameBackButton();

    // Inspector values, wired by the scene builder.
    GameObject* Mission_details_Screen_Panel = nullptr;
    TextLabel* player_level_number_text = nullptr;
    TextLabel* mission_name_text = nullptr;
    TextLabel* mission_objective_value_text = nullptr;
    TextLabel* mission_objective_value_time_text = nullptr;
    TextLabel* berries_to_collect_count_text = nullptr;
    TextLabel* mission_objective_time_text = nullptr;
    // The scene's configuration: the record the briefing copies (the same record a reader of
    // the catalogue would give for the stored level).
    JsonDataController* jsondatacontroller = nullptr;

    std::int32_t mission_id = 0;
    std::int32_t mission_target = 0;
    float time_to_complete_mission = 0.0f;
    std::string mission_name;
    std::string mission_word_to_collect;
    std::int32_t current_level = 0;
};

}  // namespace tw
