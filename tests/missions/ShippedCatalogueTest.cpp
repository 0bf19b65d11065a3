// The catalogue shipped with the game: a hundred missions and the endless record, every one
// keeping the rules the game relies on, with difficulty that rises over the levels; and the
// real scene playing a level's configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

const std::vector<std::string> kKinds = {"Collect Berries", "Berries in time",
                                         "Collect Berries With Magnet",
                                         "Survival - Survive the time", "Collect Alphabets"};

std::vector<Mission_data> shippedMissions() {
    std::string text;
    std::string error;
    mission_data_info catalogue;
    EXPECT_TRUE(readMissionCatalogue(kSourceMissionCatalogue, text, catalogue, error)) << error;
    return catalogue.mission_data_info_array;
}

bool isWidth(int n) {
    return n == 3 || n == 5 || n == 7 || n == 9;
}

void expectPlacement(const std::vector<std::int32_t>& weights,
                     const std::vector<std::int32_t>& distances, bool used, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(weights.size(), distances.size());
    if (used) {
        EXPECT_FALSE(weights.empty());
        EXPECT_TRUE(std::all_of(weights.begin(), weights.end(), [](int w) { return w > 0; }));
    }
}

void expectOwl(bool active, int at, const std::vector<std::int32_t>& window) {
    if (!active) {
        return;
    }
    EXPECT_GT(at, 0);
    ASSERT_EQ(window.size(), 2u);
    EXPECT_GE(window[0], 1);
    EXPECT_LE(window[0], window[1]);
    EXPECT_LE(window[1], 100);
}

TEST(ShippedCatalogue, EveryRecordKeepsTheContentRules) {
    const std::vector<Mission_data> missions = shippedMissions();
    ASSERT_EQ(missions.size(), 101u) << "a hundred missions and the endless record";
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const Mission_data& m = missions[i];
        SCOPED_TRACE("mission " + std::to_string(i) + ", " + m.mission_name);
        EXPECT_EQ(m.mission_id, int(i) + 1);
        EXPECT_TRUE(isWidth(m.mission_brick_start_count));
        EXPECT_TRUE(isWidth(m.mission_brick_end_count));
        EXPECT_LE(m.mission_brick_start_count, m.mission_brick_end_count);
        EXPECT_EQ(m.mission_berries_spawn_probability.size(), 2u);

        expectPlacement(m.mission_magnet_spawn_prob, m.mission_magnet_spawn_distance,
                        m.mission_magnet_avail_ingame, "magnet");
        expectPlacement(m.mission_bonus_spawn_prob, m.mission_bonus_spawn_distance,
                        m.mission_bonus_avail_ingame, "bonus");
        expectPlacement(m.mission_bubble_spawn_prob, m.mission_bubble_spawn_distance,
                        m.mission_bubble_avail_ingame, "bubble");
        expectPlacement(m.mission_slowmotion_spawn_prob, m.mission_slowmotion_spawn_distance,
                        m.mission_slowmotion_avail_ingame, "slow motion");
        expectPlacement(m.mission_letters_spawn_prob, m.mission_letters_spawn_distance,
                        m.mission_name == "Collect Alphabets", "letters");
        // A power-up on offer has a schedule.
        if (m.mission_magnet_avail_ingame) {
            EXPECT_FALSE(m.mission_powerup_magnet_only_at.empty());
            EXPECT_GT(m.mission_powerup_magnet_start_at, 0);
            EXPECT_GT(m.mission_powerup_magnet_at_every, 0);
        }
        EXPECT_TRUE(!m.mission_bonus_avail_ingame ||
                    !m.mission_powerup_bonus_only_at_this_jumps.empty());
        EXPECT_TRUE(!m.mission_bubble_avail_ingame ||
                    !m.mission_powerup_bubble_only_at_this_jumps.empty());
        EXPECT_TRUE(!m.mission_slowmotion_avail_ingame ||
                    !m.mission_powerup_slowmotion_only_at_this_jumps.empty());
        expectOwl(m.mission_owl1_active_ingame, m.mission_owl1_spawn_at,
                  m.mission_owl1_attack_prob);
        expectOwl(m.mission_owl2_active_ingame, m.mission_owl2_spawn_at,
                  m.mission_owl2_attack_prob);

        if (i == 100) {
            EXPECT_GT(m.mission_id, 3) << "endless play shows end-screen ads";
            continue;
        }
        ASSERT_NE(std::find(kKinds.begin(), kKinds.end(), m.mission_name), kKinds.end());
        const std::string& kind = m.mission_name;
        const bool letters = kind == "Collect Alphabets";
        const bool timed = kind == "Berries in time" || kind == "Survival - Survive the time";
        const bool berries = !letters && kind != "Survival - Survive the time";
        EXPECT_EQ(m.mission_berries_to_collect > 0, berries);
        EXPECT_EQ(m.mission_completion_time > 0, timed);
        EXPECT_EQ(!m.mission_completion_word.empty(), letters);
        EXPECT_LE(m.mission_completion_word.size(), 8u);
        EXPECT_TRUE(std::all_of(m.mission_completion_word.begin(), m.mission_completion_word.end(),
                                [](char c) { return c >= 'A' && c <= 'Z'; }))
            << m.mission_completion_word;
        if (kind == "Collect Berries With Magnet") {
            EXPECT_TRUE(m.mission_magnet_avail_ingame);
        }
    }
}

TEST(ShippedCatalogue, EachKindFirstComesAtTheLevelOfItsIntroductionPage) {
    const std::vector<Mission_data> missions = shippedMissions();
    ASSERT_GE(missions.size(), 100u);
    const std::map<std::string, std::size_t> first = {{"Collect Berries", 0},
                                                      {"Survival - Survive the time", 4},
                                                      {"Berries in time", 8},
                                                      {"Collect Alphabets", 18},
                                                      {"Collect Berries With Magnet", 21}};
    for (const auto& [kind, at] : first) {
        SCOPED_TRACE(kind);
        const auto found =
            std::find_if(missions.begin(), missions.begin() + 100,
                         [&](const Mission_data& m) { return m.mission_name == kind; });
        EXPECT_EQ(std::size_t(found - missions.begin()), at);
    }
}

TEST(ShippedCatalogue, DifficultyNeverFallsFromOneLevelOfAKindToTheNext) {
    const std::vector<Mission_data> missions = shippedMissions();
    ASSERT_GE(missions.size(), 100u);
    std::map<std::string, const Mission_data*> previousOfKind;
    const Mission_data* previous = nullptr;
    for (std::size_t i = 0; i < 100; ++i) {
        const Mission_data& m = missions[i];
        SCOPED_TRACE("mission " + std::to_string(i));
        if (previous != nullptr) {
            EXPECT_GE(m.mission_brick_start_count, previous->mission_brick_start_count);
            EXPECT_GE(m.mission_brick_end_count, previous->mission_brick_end_count);
            // Owls once in stay in, come no later and attack no less.
            EXPECT_GE(m.mission_owl1_active_ingame, previous->mission_owl1_active_ingame);
            EXPECT_GE(m.mission_owl2_active_ingame, previous->mission_owl2_active_ingame);
            if (previous->mission_owl1_active_ingame) {
                EXPECT_LE(m.mission_owl1_spawn_at, previous->mission_owl1_spawn_at);
                EXPECT_GE(m.mission_owl1_attack_prob[1], previous->mission_owl1_attack_prob[1]);
            }
            if (previous->mission_owl2_active_ingame) {
                EXPECT_LE(m.mission_owl2_spawn_at, previous->mission_owl2_spawn_at);
                EXPECT_GE(m.mission_owl2_attack_prob[1], previous->mission_owl2_attack_prob[1]);
            }
            // More berries over water.
            EXPECT_GE(m.mission_berries_spawn_probability[1],
                      previous->mission_berries_spawn_probability[1]);
        }
        if (const auto it = previousOfKind.find(m.mission_name); it != previousOfKind.end()) {
            const Mission_data& p = *it->second;
            EXPECT_GE(m.mission_berries_to_collect, p.mission_berries_to_collect);
            EXPECT_GE(m.mission_completion_word.size(), p.mission_completion_word.size());
            // Decoys, once switched on, stay on.
            EXPECT_LE(m.mission_completion_only_true_alphabets,
                      p.mission_completion_only_true_alphabets);
            if (m.mission_name == "Survival - Survive the time") {
                EXPECT_GE(m.mission_completion_time, p.mission_completion_time);
            }
            if (m.mission_name == "Berries in time") {
                // Less time per berry.
                EXPECT_LE(double(m.mission_completion_time) / m.mission_berries_to_collect,
                          double(p.mission_completion_time) / p.mission_berries_to_collect);
            }
        }
        previousOfKind[m.mission_name] = &m;
        previous = &m;
    }
    // And it does rise: the last level is harder than the first on every count.
    const Mission_data& a = missions[0];
    const Mission_data& z = missions[99];
    EXPECT_LT(a.mission_brick_start_count, z.mission_brick_start_count);
    EXPECT_TRUE(z.mission_owl1_active_ingame && z.mission_owl2_active_ingame);
    EXPECT_FALSE(a.mission_owl1_active_ingame || a.mission_owl2_active_ingame);
}

// Plays a level of the shipped catalogue with the autopilot to `bounces` bounces (on into the
// next level if it wins first) and checks that the level's own run follows its record: the lanes of its row width from the first bounce, each
// owl arriving at its own bounce and not before, the power-ups it offers and no others.
void playsItsRecord(int level, int bounces) {
    const Mission_data m = shippedMissions().at(std::size_t(level));
    test::GameHarness game(7, kMissionModeOn, kSourceMissionCatalogue, level);
    int firstLeft = -1;
    int firstRight = -1;
    std::map<int, int> owlArrival;  // by owl: first bounce of the run with it in play
    std::map<std::string, bool> offered;
    // Only the level's own run: a won mission goes on to the next level, with its own record.
    auto watch = [&](int n) {
        if (game.loads != 1) {
            return;
        }
        if (n == 1) {
            firstLeft = game.ball().leftLane;
            firstRight = game.ball().RightLane;
            owlArrival.clear();
            offered.clear();
        }
        if (game.parts.owl1->activeSelf() && !owlArrival.count(1)) {
            owlArrival[1] = n;
        }
        if (game.parts.owl2->activeSelf() && !owlArrival.count(2)) {
            owlArrival[2] = n;
        }
        offered["bubble"] |= game.parts.guardPower->activeSelf();
        offered["slow motion"] |= game.parts.slowMotionPower->activeSelf();
        offered["magnet"] |= game.parts.magnetPower->activeSelf();
        offered["bonus"] |= game.parts.bonusBag->activeSelf();
    };
    ASSERT_TRUE(test::playToBounce(game, bounces, watch));
    const int half = m.mission_brick_start_count / 2;
    EXPECT_EQ(firstLeft, 4 - half);
    EXPECT_EQ(firstRight, 4 + half);
    const auto arrival = [&](int owl) { return owlArrival.count(owl) ? owlArrival[owl] : 0; };
    EXPECT_EQ(arrival(1), m.mission_owl1_active_ingame ? m.mission_owl1_spawn_at : 0);
    EXPECT_EQ(arrival(2), m.mission_owl2_active_ingame ? m.mission_owl2_spawn_at : 0);
    EXPECT_LE(offered["bubble"], m.mission_bubble_avail_ingame);
    EXPECT_LE(offered["slow motion"], m.mission_slowmotion_avail_ingame);
    EXPECT_LE(offered["magnet"], m.mission_magnet_avail_ingame);
    EXPECT_LE(offered["bonus"], m.mission_bonus_avail_ingame);
    EXPECT_EQ(game.diagnostics().find("missions:"), std::string::npos) << game.diagnostics();
}

TEST(ShippedCatalogue, TheSceneWithTheFirstLevelPlaysThreeLanesAndNoOwls) {
    playsItsRecord(0, 12);
}

TEST(ShippedCatalogue, TheSceneWithALateLevelPlaysNineLanesAndBothOwlsOnTime) {
    playsItsRecord(90, 22);
}

}  // namespace
}  // namespace tw
