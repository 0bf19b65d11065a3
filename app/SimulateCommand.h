#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayerProfile.h"
#include "app/SimulatedRun.h"

namespace tw {

// What `tumblewick simulate` is asked to do.
struct SimulateOptions {
    int firstLevel = 1;  // 1-based, inclusive
    int lastLevel = 100;
    int runs = 10;                       // per level
    std::vector<PlayerProfile> players;  // each plays every level; casual unless told
    unsigned jobs = 1;
    std::uint64_t seed = 1;
    double limitSeconds = 300;  // a run that is neither won nor lost by then ends as "limit"
    bool fairness = false;      // look at every fall for a way out
    std::filesystem::path out;
    std::filesystem::path missions;
    bool help = false;  // print the help instead
};

// How one run of a level went.
struct RunOutcome {
    bool won = false;
    std::string cause;  // of a loss: water, owl, caught, time (the mission's timer), limit
    int bounces = 0;
    double seconds = 0;               // from the scene's load to the end, in simulated seconds
    std::optional<bool> unavoidable;  // of a fall, when the fairness check looked at it
    bool operator==(const RunOutcome&) const = default;
};

// The seed of run `run` of `level`: the same whichever worker plays it.
std::uint64_t simulateRunSeed(std::uint64_t masterSeed, int level, int run);

// What the fairness check needs of a run to play it again: the bot's touches, when each
// bounce came and the frame of the fall (-1 without one).
struct RunRecord {
    std::vector<RecordedTouch> touches;
    std::vector<long long> bounceFrames;
    long long lossFrame = -1;
};

// Plays `level` (1-based) of the catalogue once, headless, with the bot: a fresh engine with
// an in-memory store set to that level. With `record`, keeps what it needs to play it again.
RunOutcome simulateRun(const std::filesystem::path& catalogue, int level,
                       const PlayerProfile& player, std::uint64_t seed, double limitSeconds,
                       RunRecord* record = nullptr);
RunOutcome simulateRun(const GameSceneOptions& options, int level, const PlayerProfile& player,
                       std::uint64_t seed, double limitSeconds, RunRecord* record = nullptr);

// Parses the words after "simulate"; on a wrong one returns nothing and says why in `error`.
std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args,
                                                    std::string& error);

// What `tumblewick simulate --help` prints.
std::string simulateHelp();

// `tumblewick simulate ...`: plays the levels, writes levels.csv and levels.svg into the out
// folder and a summary on `out`; with `terminal` also a progress line. Returns 0, or 2 for a
// wrong call or a catalogue or folder it cannot use.
int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                bool terminal);

}  // namespace tw
