// The fairness check plays a fall again from its seed and touches and looks for a way out a
// player could have taken: a run replays to the same fall, a fall from standing still has a
// way out, and the planted trap (the only solid brick in reach under an owl's dive) has none
// until the row keeps a way out.
#include "app/FairnessCheck.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/Bot.h"
#include "app/SimulatedRun.h"
#include "platform/Input.h"
#include "tests/support/PlayFixtures.h"

namespace tw {
namespace {

// Plays a run with the given touches until it falls or `frames` pass; the record of it.
RunRecord replay(const GameSceneOptions& options, int level, std::uint64_t seed,
                 const std::vector<RecordedTouch>& touches, long long frames,
                 std::string* cause = nullptr) {
    SimulatedRun run(options, level, seed);
    std::deque<RecordedTouch> left(touches.begin(), touches.end());
    run.engine().setTouchSource([&](Engine& e) {
        while (!left.empty() && left.front().frame <= run.frames()) {
            e.input().inject(
                {0, left.front().down ? TouchPhase::Began : TouchPhase::Ended, left.front().at});
            left.pop_front();
        }
    });
    while (run.frames() < frames && run.watch().gameOver.empty() && !run.over()) {
        run.frame();
    }
    RunRecord record;
    record.touches = touches;
    record.bounceFrames = run.watch().bounceFrames;
    record.lossFrame = run.watch().gameOver.empty() ? -1 : run.watch().gameOverFrame;
    if (cause != nullptr) {
        *cause = run.watch().gameOver;
    }
    return record;
}

GameSceneOptions shipped() {
    GameSceneOptions options;
    options.missions = kSourceMissionCatalogue;
    return options;
}

// A bot's lost run of level 5 (a survival mission on five lanes), and its record.
struct Fall {
    std::uint64_t seed = 0;
    RunRecord record;
    RunOutcome outcome;
};

Fall aFallAtLevel5() {
    for (std::uint64_t seed = 1;; ++seed) {
        Fall f{seed, {}, {}};
        f.outcome = simulateRun(shipped(), 5, casualPlayer(), seed, 120, &f.record);
        if (f.record.lossFrame >= 0) {
            return f;
        }
    }
}

TEST(FairnessCheck, ARecordedRunReplaysToTheSameFall) {
    const Fall f = aFallAtLevel5();
    std::string cause;
    const RunRecord again = replay(shipped(), 5, f.seed, f.record.touches, 7200, &cause);
    EXPECT_EQ(again.lossFrame, f.record.lossFrame);
    EXPECT_EQ(again.bounceFrames, f.record.bounceFrames);
    EXPECT_EQ(cause, f.outcome.cause);
}

// The bot's touches up to its first bounce, then nothing: the bird stays in its lane and
// falls at the first water under it, which a move would have avoided.
TEST(FairnessCheck, FindsAWayOutOfAFallFromStandingStill) {
    const Fall f = aFallAtLevel5();
    ASSERT_FALSE(f.record.bounceFrames.empty());
    std::vector<RecordedTouch> untilPlay;
    for (const RecordedTouch& t : f.record.touches) {
        if (t.frame < f.record.bounceFrames.front()) {
            untilPlay.push_back(t);
        }
    }
    const RunRecord still = replay(shipped(), 5, f.seed, untilPlay, 7200);
    ASSERT_GE(still.lossFrame, 0) << "standing still never fell";
    EXPECT_EQ(fallIsUnavoidable(shipped(), 5, f.seed, still, escapeTimingOf(casualPlayer())),
              std::optional<bool>(false));
    // A record without a fall has nothing to look at.
    RunRecord won = still;
    won.lossFrame = -1;
    EXPECT_EQ(fallIsUnavoidable(shipped(), 5, f.seed, won, escapeTimingOf(casualPlayer())),
              std::nullopt);
}

// Three lanes and an owl that attacks at every landing from the second bounce: the row often
// puts the only solid brick the bird can reach where the owl is about to dive.
GameSceneOptions owlTrap(bool keepAWayOut) {
    MissionFields m = test::narrowMission();
    m.mission_owl1_active_ingame = true;
    m.mission_owl1_spawn_at = 2;
    m.mission_owl1_attack_prob = {1, 100};
    GameSceneOptions options;
    options.fixedMission = m;
    options.keepAWayOut = keepAWayOut;
    return options;
}

// The row the bird was to land on when it fell: drawn once the last swap before the fall had
// settled.
BotSight rowBeforeTheFall(const GameSceneOptions& options, std::uint64_t seed,
                          const RunRecord& record) {
    long long last = 0;
    for (const long long b : record.bounceFrames) {
        if (b < record.lossFrame) {
            last = b;
        }
    }
    SimulatedRun run(options, 1, seed);
    std::deque<RecordedTouch> left(record.touches.begin(), record.touches.end());
    run.engine().setTouchSource([&](Engine& e) {
        while (!left.empty() && left.front().frame <= run.frames()) {
            e.input().inject(
                {0, left.front().down ? TouchPhase::Began : TouchPhase::Ended, left.front().at});
            left.pop_front();
        }
    });
    while (run.frames() < last + BotBrain::kSettleFrames + 2) {
        run.frame();
    }
    return BotEyes{}.look(run.engine());
}

TEST(FairnessCheck, ThePlantedOwlTrapHasNoWayOutUntilTheRowKeepsOne) {
    const EscapeTiming timing = escapeTimingOf(casualPlayer());
    int trapped = 0;
    int fallsWithTheWayKept = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunRecord record;
        const GameSceneOptions before = owlTrap(false);
        const RunOutcome o = simulateRun(before, 1, casualPlayer(), seed, 60, &record);
        if (o.cause == "owl" && fallIsUnavoidable(before, 1, seed, record, timing) == true) {
            // It is the trap: one solid brick in the row, in the owl's warned lane.
            const BotSight row = rowBeforeTheFall(before, seed, record);
            const auto solid =
                std::count(row.faces.begin(), row.faces.end(), BotSight::Face::Solid);
            ASSERT_EQ(row.warningLanes.size(), 1u);
            EXPECT_EQ(solid, 1);
            EXPECT_EQ(row.faces[std::size_t(row.warningLanes.front())], BotSight::Face::Solid);
            ++trapped;
        }
        // The same player and seeds on the mended row: every fall had a way out.
        RunRecord kept;
        const GameSceneOptions after = owlTrap(true);
        if (!simulateRun(after, 1, casualPlayer(), seed, 60, &kept).won && kept.lossFrame >= 0) {
            ++fallsWithTheWayKept;
            EXPECT_EQ(fallIsUnavoidable(after, 1, seed, kept, timing), std::optional<bool>(false));
        }
    }
    EXPECT_GE(trapped, 1) << "the trap was never met";
    EXPECT_GE(fallsWithTheWayKept, 1) << "nothing was looked at on the mended row";
}

}  // namespace
}  // namespace tw
