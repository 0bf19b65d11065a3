// The catalogue shipped with the game: a hundred missions and the endless record, every one
// keeping the rules the game relies on, with difficulty that rises over the levels; and the
// real scene playing a level's configuration.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CheckMissionsCommand.h"
#include "missions/CatalogueChecker.h"
#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

std::vector<Mission_data> shippedMissions() {
    std::string text;
    std::string error;
    mission_data_info catalogue;
    EXPECT_TRUE(readMissionCatalogue(kSourceMissionCatalogue, text, catalogue, error)) << error;
    return catalogue.mission_data_info_array;
}

// Every content rule the game relies on (the kinds at their levels, ids, widths, words, owls,
// placement lists and schedules) is the checker's; the shipped catalogue keeps them all.
TEST(ShippedCatalogue, EveryRecordKeepsTheContentRules) {
    const CatalogueReport report = CatalogueChecker{}.check(kSourceMissionCatalogue);
    ASSERT_FALSE(report.unreadable) << *report.unreadable;
    EXPECT_EQ(report.records, 101u) << "a hundred missions and the endless record";
    for (const CatalogueProblem& problem : report.problems) {
        ADD_FAILURE() << CatalogueChecker::describe("Missions.json", problem);
    }
}

// What CI runs: the command a designer runs on the shipped file.
TEST(ShippedCatalogue, CheckMissionsPassesIt) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCheckMissions({kSourceMissionCatalogue}, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("101 records, no problems"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

// How hard each level is, is fitted to measured win rates (scripts/tune-missions, checked by
// scripts/check-balance), so a length may step down from one level of a kind to the next.
// What the design still fixes: rows never start narrower, berries never sit over water less
// often, from level 11 every mission has one owl (never both: owl 2 only dives while owl 1 is
// out of play), each comes early, and timed missions leave no slack worth the name.
TEST(ShippedCatalogue, TheLeversAreSetWhereTheyAct) {
    const std::vector<Mission_data> missions = shippedMissions();
    ASSERT_GE(missions.size(), 100u);
    const Mission_data* previous = nullptr;
    for (std::size_t i = 0; i < 100; ++i) {
        const Mission_data& m = missions[i];
        SCOPED_TRACE("mission " + std::to_string(i));
        if (previous != nullptr) {
            EXPECT_GE(m.mission_brick_start_count, previous->mission_brick_start_count);
            EXPECT_GE(m.mission_berries_spawn_probability[1],
                      previous->mission_berries_spawn_probability[1]);
        }
        const int owls = int(m.mission_owl1_active_ingame) + int(m.mission_owl2_active_ingame);
        EXPECT_EQ(owls, i < 10 ? 0 : 1);
        for (const auto& [active, at] :
             {std::pair{m.mission_owl1_active_ingame, m.mission_owl1_spawn_at},
              std::pair{m.mission_owl2_active_ingame, m.mission_owl2_spawn_at}}) {
            if (active) {
                EXPECT_GE(at, 1);
                EXPECT_LE(at, 30);
            }
        }
        if (m.mission_name == "Berries in time") {
            EXPECT_LT(double(m.mission_completion_time) / m.mission_berries_to_collect, 2.0);
        }
        previous = &m;
    }
    // And it does rise: the last level is harder than the first.
    const Mission_data& a = missions[0];
    const Mission_data& z = missions[99];
    EXPECT_LT(a.mission_brick_start_count, z.mission_brick_start_count);
    EXPECT_TRUE(z.mission_owl1_active_ingame || z.mission_owl2_active_ingame);
    EXPECT_FALSE(a.mission_owl1_active_ingame || a.mission_owl2_active_ingame);
}

// Plays a level of the shipped catalogue with the autopilot to `bounces` bounces (on into the
// next level if it wins first) and checks that the level's own run follows its record: the lanes of
// its row width from the first bounce, each owl arriving at its own bounce and not before, the
// power-ups it offers and no others.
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
