#pragma once

// Every field of a catalogue record, once, in the order the catalogue writes them:
//   X(type, key, reader's member, configuration member)
// The key is the record's field and the catalogue's JSON key; the reader (Mission_Data_Manager)
// keeps it as its member, and the game scene's configuration (MissionFields) as its own, or
// `none` when the game scene does not read it. The record, its JSON binding, the reader's copy
// and the configuration's copy all come from this list, and the catalogue generator's keys are
// tested against it. A new field is one line here (and one in scripts/make-missions.py).
//
// Comments on what a field holds:
// - mission_berries_spawn_probability: the weights of a berry over a solid brick and a water one;
// - mission_powerup_magnet_start_at: the bounce of the first offer, 0 follows the fixed list;
//   mission_powerup_magnet_at_every: bounces between offers;
// - mission_owl1_spawn_at: 0 is bounce 20; mission_owl2_spawn_at: 0 is bounce 26;
// - mission_owlN_attack_prob: an inclusive range within 1..100;
// - mission_completion_time: seconds.
#define TW_MISSION_FIELDS(X)                                                                       \
    X(std::int32_t, mission_id, mission_id, mission_id)                                            \
    X(bool, mission_started, mission_started, none)                                                \
    X(std::string, mission_name, mission_name, mission_name)                                       \
    X(std::int32_t, mission_berries_to_collect, mission_target_value_of_berries, mission_target)   \
    X(std::int32_t, mission_brick_start_count, mission_brick_start_count, brick_start_count)       \
    X(std::int32_t, mission_brick_end_count, mission_brick_end_count, brick_end_count)             \
    X(std::vector<std::int32_t>, mission_berries_spawn_probability,                                \
      mission_berries_spawn_probability, mission_berries_spawn_probability)                        \
    X(bool, mission_magnet_avail_ingame, mission_magnet_avail_ingame, mission_magnet_avail_ingame) \
    X(bool, mission_bonus_avail_ingame, mission_bonus_avail_ingame, mission_bonus_avail_ingame)    \
    X(bool, mission_slowmotion_avail_ingame, mission_slowmotion_avail_ingame,                      \
      mission_slowmotion_avail_ingame)                                                             \
    X(bool, mission_bubble_avail_ingame, mission_bubble_avail_ingame, mission_bubble_avail_ingame) \
    X(std::int32_t, mission_powerup_magnet_start_at, mission_powerup_magnet_start_at,              \
      mission_powerup_magnet_start_at)                                                             \
    X(std::int32_t, mission_powerup_magnet_at_every, mission_powerup_magnet_at_every,              \
      mission_powerup_magnet_at_every)                                                             \
    X(std::vector<std::int32_t>, mission_powerup_magnet_only_at, mission_powerup_magnet_only_at,   \
      none)                                                                                        \
    X(std::vector<std::int32_t>, mission_magnet_spawn_prob, mission_magnet_spawn_prob,             \
      mission_magnet_spawn_prob)                                                                   \
    X(std::vector<std::int32_t>, mission_magnet_spawn_distance, mission_magnet_spawn_distance,     \
      mission_magnet_spawn_distance)                                                               \
    X(std::vector<std::int32_t>, mission_powerup_bonus_only_at_this_jumps,                         \
      mission_powerup_bonus_only_at_this_jumps, mission_powerup_bonus_only_at_this_jumps)          \
    X(std::vector<std::int32_t>, mission_bonus_spawn_prob, mission_bonus_spawn_prob,               \
      mission_bonus_spawn_prob)                                                                    \
    X(std::vector<std::int32_t>, mission_bonus_spawn_distance, mission_bonus_spawn_distance,       \
      mission_bonus_spawn_distance)                                                                \
    X(std::vector<std::int32_t>, mission_powerup_bubble_only_at_this_jumps,                        \
      mission_powerup_bubble_only_at_this_jumps, mission_powerup_bubble_only_at_this_jumps)        \
    X(std::vector<std::int32_t>, mission_bubble_spawn_prob, mission_bubble_spawn_prob,             \
      mission_bubble_spawn_prob)                                                                   \
    X(std::vector<std::int32_t>, mission_bubble_spawn_distance, mission_bubble_spawn_distance,     \
      mission_bubble_spawn_distance)                                                               \
    X(std::vector<std::int32_t>, mission_powerup_slowmotion_only_at_this_jumps,                    \
      mission_powerup_slowmotion_only_at_this_jumps,                                               \
      mission_powerup_slowmotion_only_at_this_jumps)                                               \
    X(std::vector<std::int32_t>, mission_slowmotion_spawn_prob, mission_slowmotion_spawn_prob,     \
      mission_slowmotion_spawn_prob)                                                               \
    X(std::vector<std::int32_t>, mission_slowmotion_spawn_distance,                                \
      mission_slowmotion_spawn_distance, mission_slowmotion_spawn_distance)                        \
    X(bool, mission_owl1_active_ingame, mission_owl1_active_ingame, mission_owl1_active_ingame)    \
    X(std::int32_t, mission_owl1_spawn_at, mission_owl1_spawn_at, mission_owl1_spawn_at)           \
    X(std::vector<std::int32_t>, mission_owl1_attack_prob, mission_owl1_attack_prob,               \
      mission_owl1_attack_prob)                                                                    \
    X(bool, mission_owl2_active_ingame, mission_owl2_active_ingame, mission_owl2_active_ingame)    \
    X(std::int32_t, mission_owl2_spawn_at, mission_owl2_spawn_at, mission_owl2_spawn_at)           \
    X(std::vector<std::int32_t>, mission_owl2_attack_prob, mission_owl2_attack_prob,               \
      mission_owl2_attack_prob)                                                                    \
    X(std::int32_t, mission_completion_time, mission_completion_time, time_to_complete_mission)    \
    X(std::string, mission_completion_word, mission_completion_word, mission_word_to_collect)      \
    X(bool, mission_completion_only_true_alphabets, mission_completion_only_true_alphabets,        \
      mission_completion_only_true_alphabets)                                                      \
    X(std::vector<std::int32_t>, mission_letters_spawn_prob, mission_letters_spawn_prob,           \
      mission_letters_spawn_prob)                                                                  \
    X(std::vector<std::int32_t>, mission_letters_spawn_distance, mission_letters_spawn_distance,   \
      mission_letters_spawn_distance)

// Keys the catalogue writes after the fields above that nothing reads: the reader ignores them
// (as any key it does not know), and the generator still writes them.
#define TW_MISSION_UNREAD_KEYS(X) X(mission_completed)
