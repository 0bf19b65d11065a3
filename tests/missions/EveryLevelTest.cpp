// Every level of the shipped catalogue played headless by the autopilot for a short while:
// each one loads, plays and ends or goes on without a diagnostic, and the levels it wins move
// the stored level on by exactly one.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "app/Autopilot.h"
#include "missions/StoredKeys.h"
#include "scenes/GameScene.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

constexpr int kLevels = 100;
constexpr double kSecondsPerLevel = 45.0;  // simulated: short enough for every CI run

TEST(EveryLevel, PlaysWithoutADiagnosticAndAWinRaisesTheLevelByOne) {
    int won = 0;
    std::string wins;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        test::GameHarness game(11, kMissionModeOn, kSourceMissionCatalogue, level);
        Autopilot pilot;
        game.touchSource = [&pilot](Engine& e) { pilot.beforeFrame(e); };
        const bool levelWon =
            game.runUntil([&] { return game.store().read(keys::kCurrentLevel) != level; },
                          int(kSecondsPerLevel * 60));
        if (levelWon) {
            ++won;
            wins += std::to_string(level + 1) + " ";
            EXPECT_EQ(game.store().read(keys::kCurrentLevel), level + 1);
        }
        // The banner's own log line is expected from level 6 on; nothing else is.
        std::string diagnostics = game.diagnostics();
        for (std::size_t at; (at = diagnostics.find("Displaying Banner\n")) != std::string::npos;) {
            diagnostics.erase(at, 18);
        }
        EXPECT_EQ(diagnostics, "");
    }
    std::cout << "won " << won << " of " << kLevels << " levels within " << kSecondsPerLevel
              << " s each: " << wins << "\n";
}

}  // namespace
}  // namespace tw
