// The fairness check plays a fall again from its seed and touches and looks for a way out a
// player could have taken: a run replays to the same fall, and a fall from standing still
// has a way out.
#include "app/FairnessCheck.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/Bot.h"
#include "app/SimulatedRun.h"
#include "platform/Input.h"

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

}  // namespace
}  // namespace tw
