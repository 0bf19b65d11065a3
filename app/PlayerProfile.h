#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A reaction-time distribution: a normal part plus an exponential tail (an ex-Gaussian), the
// shape measured human reaction times have. Milliseconds.
struct ReactionTimes {
    double mu = 0;     // mean of the normal part
    double sigma = 0;  // its standard deviation
    double tau = 0;    // mean of the exponential tail
};

// How one kind of player reacts, touches and errs, from human figures rather than one number:
// what the bot uses to play like that player.
struct PlayerProfile {
    std::string name;
    ReactionTimes simple;    // to a thing appearing that needs one answer: a button, an ad's close
    ReactionTimes choice;    // to a new row or an owl's warning: which way to go
    double touchMedian = 0;  // ms from a decision to the finger on the glass; also the
    double touchSpread = 0;  // shortest gap between two taps; log-normal, log-sd
    double misjudge = 0;     // chance a brick that just changed is taken for the other face
    double lapse = 0;        // chance a reaction is a lapse, at the start of a run
    double lapseGrowth = 0;  // the lapse chance grows by this share of itself per minute
    double lapseExtraMin = 0, lapseExtraMax = 0;  // ms a lapse adds, uniformly
};

// The three players the catalogue is tuned for: "new", "casual" and "skilled".
const std::vector<PlayerProfile>& playerProfiles();
const PlayerProfile* findPlayerProfile(std::string_view name);
const PlayerProfile& casualPlayer();
std::string playerProfileNames();  // "new, casual, skilled"

// A skill from 0 to 1 as a player between the profiles: 0 plays as "new", 0.5 as "casual",
// 1 as "skilled", anything between with every figure in proportion.
PlayerProfile profileForSkill(double skill);

// Draws of a profile's times, in milliseconds.
double drawReaction(const ReactionTimes& times, std::mt19937_64& random);
double drawTouch(const PlayerProfile& profile, std::mt19937_64& random);
// The chance that a reaction `minutes` into a run is a lapse: it grows as the run goes on.
double lapseChanceAt(const PlayerProfile& profile, double minutes);
// A choice reaction `minutes` into a run, lapses included.
double drawChoiceReactionAt(const PlayerProfile& profile, double minutes, std::mt19937_64& random);

}  // namespace tw
