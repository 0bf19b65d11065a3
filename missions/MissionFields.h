#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

// The current mission's settings as the game-scene components read them. A default-made
// value is the empty configuration: every number 0, every flag false, every list empty.
struct MissionFields {
    std::string mission_name;
    std::int32_t mission_target = 0;
    float time_to_complete_mission = 0.0f;
    std::string mission_word_to_collect;
    std::int32_t mission_id = 0;
    std::int32_t brick_start_count = 0;
    std::int32_t brick_end_count = 0;
    std::vector<std::int32_t> mission_berries_spawn_probability;
    bool mission_magnet_avail_ingame = false;
    bool mission_bonus_avail_ingame = false;
    bool mission_slowmotion_avail_ingame = false;
    bool mission_bubble_avail_ingame = false;
    std::int32_t mission_powerup_magnet_start_at = 0;
    std::int32_t mission_powerup_magnet_at_every = 0;
    std::vector<std::int32_t> mission_powerup_bonus_only_at_this_jumps;
    std::vector<std::int32_t> mission_powerup_bubble_only_at_this_jumps;
    std::vector<std::int32_t> mission_powerup_slowmotion_only_at_this_jumps;
    std::vector<std::int32_t> mission_magnet_spawn_prob;
    std::vector<std::int32_t> mission_magnet_spawn_distance;
    std::vector<std::int32_t> mission_bonus_spawn_prob;
    std::vector<std::int32_t> mission_bonus_spawn_distance;
    std::vector<std::int32_t> mission_bubble_spawn_prob;
    std::vector<std::int32_t> mission_bubble_spawn_distance;
    std::vector<std::int32_t> mission_slowmotion_spawn_prob;
    std::vector<std::int32_t> mission_slowmotion_spawn_distance;
    bool mission_owl1_active_ingame = false;
    bool mission_owl2_active_ingame = false;
    std::int32_t mission_owl1_spawn_at = 0;
    std::int32_t mission_owl2_spawn_at = 0;
    std::vector<std::int32_t> mission_owl1_attack_prob;
    std::vector<std::int32_t> mission_owl2_attack_prob;
    bool mission_completion_only_true_alphabets = false;
    std::vector<std::int32_t> mission_letters_spawn_prob;
    std::vector<std::int32_t> mission_letters_spawn_distance;
};

}  // namespace tw
