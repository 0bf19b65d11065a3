#include "missions/JsonDataController.h"

#include "missions/Mission_Data_Manager.h"
#include "platform/Scene.h"

namespace tw {

void JsonDataController::onLoad() {
    if (fixed_) {
        static_cast<MissionFields&>(*this) = *fixed_;
        return;
    }
    Mission_Data_Manager reader(catalogue_, scene().store(), scene().diag());
    reader.data_retriver_Function();
    mission_name = reader.mission_name;
    mission_target = reader.mission_target_value_of_berries;
    time_to_complete_mission = float(reader.mission_completion_time);
    mission_word_to_collect = reader.mission_completion_word;
    mission_id = reader.mission_id;
    brick_start_count = reader.mission_brick_start_count;
    brick_end_count = reader.mission_brick_end_count;
    mission_berries_spawn_probability = reader.mission_berries_spawn_probability;
    mission_magnet_avail_ingame = reader.mission_magnet_avail_ingame;
    mission_bonus_avail_ingame = reader.mission_bonus_avail_ingame;
    mission_slowmotion_avail_ingame = reader.mission_slowmotion_avail_ingame;
    mission_bubble_avail_ingame = reader.mission_bubble_avail_ingame;
    mission_powerup_magnet_start_at = reader.mission_powerup_magnet_start_at;
    mission_powerup_magnet_at_every = reader.mission_powerup_magnet_at_every;
    mission_powerup_bonus_only_at_this_jumps = reader.mission_powerup_bonus_only_at_this_jumps;
    mission_powerup_bubble_only_at_this_jumps = reader.mission_powerup_bubble_only_at_this_jumps;
    mission_powerup_slowmotion_only_at_this_jumps =
        reader.mission_powerup_slowmotion_only_at_this_jumps;
    mission_magnet_spawn_prob = reader.mission_magnet_spawn_prob;
    mission_magnet_spawn_distance = reader.mission_magnet_spawn_distance;
    mission_bonus_spawn_prob = reader.mission_bonus_spawn_prob;
    mission_bonus_spawn_distance = reader.mission_bonus_spawn_distance;
    mission_bubble_spawn_prob = reader.mission_bubble_spawn_prob;
    mission_bubble_spawn_distance = reader.mission_bubble_spawn_distance;
    mission_slowmotion_spawn_prob = reader.mission_slowmotion_spawn_prob;
    mission_slowmotion_spawn_distance = reader.mission_slowmotion_spawn_distance;
    mission_owl1_active_ingame = reader.mission_owl1_active_ingame;
    mission_owl2_active_ingame = reader.mission_owl2_active_ingame;
    mission_owl1_spawn_at = reader.mission_owl1_spawn_at;
    mission_owl2_spawn_at = reader.mission_owl2_spawn_at;
    mission_owl1_attack_prob = reader.mission_owl1_attack_prob;
    mission_owl2_attack_prob = reader.mission_owl2_attack_prob;
    mission_completion_only_true_alphabets = reader.mission_completion_only_true_alphabets;
    mission_letters_spawn_prob = reader.mission_letters_spawn_prob;
    mission_letters_spawn_distance = reader.mission_letters_spawn_distance;
}

}  // namespace tw
