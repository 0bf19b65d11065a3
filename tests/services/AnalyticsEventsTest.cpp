// The level events of the game scene as they reach the durable queue, through the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/sqlite/EventQueue.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

std::vector<std::string> queued(GameHarness& game, const std::string& service) {
    std::vector<std::string> names;
    for (const auto& e : game.engine().events().appended()) {
        if (e.service == service) {
            names.push_back(e.name);
        }
    }
    return names;
}

bool anyEndsWith(const std::vector<std::string>& names, const std::string& tail) {
    for (const auto& n : names) {
        if (n.ends_with(tail)) {
            return true;
        }
    }
    return false;
}

TEST(AnalyticsEvents, TheStartEventCarriesTheMissionIdAsWrittenWithItsSign) {
    for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
             {12, "level_12_started"}, {0, "level_0_started"}, {-7, "level_-7_started"}}) {
        SCOPED_TRACE(name);
        GameHarness game(
            1, kMissionModeOn,
            MissionFields{.mission_id = id, .brick_start_count = 3, .brick_end_count = 3});
        game.frames(2);
        const auto primary = queued(game, "primary");
        EXPECT_EQ(std::count(primary.begin(), primary.end(), name), 1);
        for (const auto& e : game.engine().events().appended()) {
            EXPECT_FALSE(e.localTime.empty());
        }
    }
}

TEST(AnalyticsEvents, EndlessModeSendsTheStartEventAndNeverAFailOrComplete) {
    GameHarness game(1, kEndlessMode, MissionFields{.mission_id = 100});
    game.store().write(keys::kCurrentLevel, 100);
    test::reloadGameScene(game);
    game.frames(2);
    ASSERT_TRUE(test::dieInWater(game));
    game.seconds(3);
    const auto primary = queued(game, "primary");
    EXPECT_EQ(std::count(primary.begin(), primary.end(), "level_100_started"), 2)
        << "once per start of the scene";
    for (const auto& service : {"primary", "social"}) {
        EXPECT_FALSE(anyEndsWith(queued(game, service), "_fail")) << service;
        EXPECT_FALSE(anyEndsWith(queued(game, service), "_complete")) << service;
    }
}

TEST(AnalyticsEvents, ALostMissionReachesBothServicesInThatOrder) {
    GameHarness game(1, kMissionModeOn,
                     MissionFields{.mission_id = 4, .brick_start_count = 3, .brick_end_count = 3});
    game.frames(2);
    ASSERT_TRUE(test::dieInWater(game));
    game.seconds(3);
    std::vector<std::string> fails;
    for (const auto& e : game.engine().events().appended()) {
        if (e.name == "level_4_fail") {
            fails.push_back(e.service);
        }
    }
    EXPECT_EQ(fails, (std::vector<std::string>{"primary", "social"}));
}

}  // namespace
}  // namespace tw
