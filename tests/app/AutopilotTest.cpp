// The autopilot plays as a player would: through the menu and the introduction page, on from
// one run to the next, and past a full-screen ad once it can be closed.
#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include "missions/StoredKeys.h"
#include "platform/local/LocalAdService.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

TEST(Autopilot, ClosesAForcedInterstitialAndPlaysOn) {
    MissionFields mission = test::narrowMission();
    mission.mission_id = 6;  // interstitials allowed in this run
    test::GameHarness game(3, kMissionModeOn, mission);
    game.store().write(keys::kCurrentLevel, 5);
    game.store().write(keys::kForcedAdCounter, 2);
    test::reloadWithAds(game, AdSettings{.delay = 0});
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));
    game.frames(2);
    Autopilot pilot;  // from here on: it would have steered clear of the water
    game.touchSource = [&pilot](Engine& e) { pilot.beforeFrame(e); };
    ASSERT_TRUE(game.engine().ads().interstitialShowing()) << "the third loss in a row";
    const int loads = game.loads;
    ASSERT_TRUE(game.runUntil([&] { return !game.engine().ads().coversGame(); },
                              60 * int(LocalAdService::kInterstitialCloseSeconds + 1)));
    ASSERT_TRUE(game.runUntil([&] { return game.loads > loads; }, 60 * 6))
        << "retry pressed once the countdown ended";
    EXPECT_EQ(game.store().read(keys::kForcedAdCounter), 1);
}

}  // namespace
}  // namespace tw
