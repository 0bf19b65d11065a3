#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/PlayerProfile.h"
#include "app/SimulateCommand.h"
#include "scenes/GameScene.h"

namespace tw {

// How soon and how fast a way out may be taken: a player's typical choice reaction and
// touch, in frames of 1/60 s.
struct EscapeTiming {
    int reactionFrames = 0;
    int touchFrames = 0;
};

// The medians of the profile's choice reaction and touch.
EscapeTiming escapeTimingOf(const PlayerProfile& player);

// Whether the fall of a recorded run could have been avoided. The run is played again from
// its seed and touches up to a reaction time after the last bounce that leaves the player a
// reaction and a touch before the fall (the row drawn then is the picture the escape
// answers); from there every series of lane moves in one direction is tried, one tap a touch
// time after the other, and again after each later bounce, until the bird has bounced twice
// more after the landing it fell at (or the mission is won or its time is up). Each try runs
// in a forked copy of the process, so a search costs the frames it plays and not the replay.
// True: no try got through. Nothing when the run has no fall or this platform cannot fork.
std::optional<bool> fallIsUnavoidable(const GameSceneOptions& options, int level,
                                      std::uint64_t seed, const RunRecord& record,
                                      EscapeTiming timing);

// A fall to look at: the run as `fallIsUnavoidable` takes it.
struct FallToCheck {
    const GameSceneOptions* options = nullptr;
    int level = 0;
    std::uint64_t seed = 0;
    const RunRecord* record = nullptr;
    EscapeTiming timing;
};

// `fallIsUnavoidable` for each fall, spread over `jobs` forked processes; to be called while
// the process has no other thread. Nothing for a fall it could not check.
std::vector<std::optional<bool>> checkFalls(const std::vector<FallToCheck>& falls, unsigned jobs);

}  // namespace tw
