// In a mission the row the bird is to land on always leaves it a way out: a solid brick
// within two lanes, with no lane an owl is about to dive into on the way. Without that rule
// the row traps the bird now and then; with it, a run that never meets the trap goes exactly
// as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autopilot.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "play/Brick.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayFixtures.h"

namespace tw {
namespace {

// Nine lanes from the start and both owls attacking at every landing they can.
MissionFields wideRowWithOwls() {
    MissionFields m;
    m.mission_name = "Collect Berries";
    m.mission_target = 1000;
    m.brick_start_count = 9;
    m.brick_end_count = 9;
    m.mission_owl1_active_ingame = true;
    m.mission_owl1_spawn_at = 2;
    m.mission_owl1_attack_prob = {1, 100};
    m.mission_owl2_active_ingame = true;
    m.mission_owl2_spawn_at = 3;
    m.mission_owl2_attack_prob = {1, 100};
    return m;
}

struct Rows {
    int looked = 0;
    int trapped = 0;
};

// Plays with a pilot that holds still for a quarter of a second after each bounce, and
// looks at the row once it has settled: is there a way out of the lane the bird is in?
Rows play(std::uint64_t seed, bool keepAWayOut) {
    test::GameHarness game(seed, kMissionModeOn, wideRowWithOwls());
    game.ball().keepAWayOut = keepAWayOut;
    Autopilot pilot;
    int lastBounce = game.ball().brickBounce;
    int sinceBounce = 100;
    Rows rows;
    game.touchSource = [&](Engine& e) {
        TestBall& ball = game.ball();
        if (ball.brickBounce != lastBounce) {
            lastBounce = ball.brickBounce;
            sinceBounce = 0;
        }
        ++sinceBounce;
        if (sinceBounce == 15 && ball.moveable) {
            ++rows.looked;
            std::vector<int> warned;
            for (const Owl* owl : {static_cast<const Owl*>(game.parts.owl1Script),
                                   static_cast<const Owl*>(game.parts.owl2Script)}) {
                if (const auto lane = owl->warnedLane()) {
                    warned.push_back(*lane);
                }
            }
            bool wayOut = false;
            for (const GameObject* brick : game.parts.bricks) {
                const int lane = int(std::lround(brick->position().x)) + 4;
                const int from = std::min(lane, ball.m_CurrentLane);
                const int to = std::max(lane, ball.m_CurrentLane);
                const bool underOwl = std::any_of(warned.begin(), warned.end(),
                                                  [&](int w) { return from <= w && w <= to; });
                wayOut =
                    wayOut || (brick->activeInHierarchy() && brick->child(0)->activeInHierarchy() &&
                               to - from <= TestBall::kReachLanes && !underOwl);
            }
            rows.trapped += wayOut ? 0 : 1;
        }
        if (sinceBounce > 15) {
            pilot.beforeFrame(e);
        }
    };
    game.seconds(40);
    return rows;
}

TEST(WayOut, TheRowAlwaysLeavesOneAndWithoutTheRuleItSometimesDoesNot) {
    int trappedWithout = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Rows with = play(seed, true);
        EXPECT_GT(with.looked, 20) << "the bird did not bounce on";
        EXPECT_EQ(with.trapped, 0);
        trappedWithout += play(seed, false).trapped;
    }
    EXPECT_GT(trappedWithout, 0) << "the planted row never trapped: the test shows nothing";
}

// Three lanes and no owls: whatever the draws, the brick left behind lands within two lanes,
// so the rule never acts and the run is the same with it and without it.
TEST(WayOut, ARunThatNeverMeetsTheTrapKeepsItsTrace) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        auto trace = [&](bool keep) {
            // Before the game: its teardown may still trace.
            std::string text;
            test::GameHarness game(seed, kMissionModeOn, test::narrowMission());
            // One date for both runs: the reminders' fire times are traced.
            game.engine().time().simulateWallClock(Time::WallClock::from_time_t(1767225600));
            game.ball().keepAWayOut = keep;
            Autopilot pilot;
            game.touchSource = [&](Engine& e) { pilot.beforeFrame(e); };
            game.engine().trace().watch([&](std::string_view line) {
                text.append(line);
                text += '\n';
            });
            game.seconds(30);
            return text;
        };
        const std::string with = trace(true);
        EXPECT_GT(with.size(), 1000u);
        EXPECT_EQ(with, trace(false)) << "seed " << seed;
    }
}

}  // namespace
}  // namespace tw
