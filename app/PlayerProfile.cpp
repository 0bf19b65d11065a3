#include "app/PlayerProfile.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The reaction times are ex-Gaussians fitted to the medians and 90th percentiles in the README's
// table of human figures; the touch spread puts a touch's 90th percentile at 1.38 times its
// median.
constexpr double kTouchSpread = 0.25;

std::vector<PlayerProfile> makeProfiles() {
    PlayerProfile newcomer;
    newcomer.name = "new";
    newcomer.simple = {227, 22, 56};
    newcomer.choice = {334, 45, 112};
    newcomer.touchMedian = 280;
    newcomer.misjudge = 0.10;
    newcomer.lapse = 0.04;

    PlayerProfile casual;
    casual.name = "casual";
    casual.simple = {204, 16, 40};
    casual.choice = {289, 32, 80};
    casual.touchMedian = 200;
    casual.misjudge = 0.05;
    casual.lapse = 0.02;

    PlayerProfile skilled;
    skilled.name = "skilled";
    skilled.simple = {186, 15, 30};
    skilled.choice = {257, 22, 56};
    skilled.touchMedian = 150;
    skilled.misjudge = 0.02;
    skilled.lapse = 0.01;

    std::vector<PlayerProfile> all{newcomer, casual, skilled};
    for (PlayerProfile& p : all) {
        p.touchSpread = kTouchSpread;
        p.lapseGrowth = 0.25;  // twice as many lapses four minutes into a run
        p.lapseExtraMin = 300;
        p.lapseExtraMax = 800;
    }
    return all;
}

double mix(double a, double b, double f) {
    return a + (b - a) * f;
}

ReactionTimes mix(const ReactionTimes& a, const ReactionTimes& b, double f) {
    return {mix(a.mu, b.mu, f), mix(a.sigma, b.sigma, f), mix(a.tau, b.tau, f)};
}

}  // namespace

const std::vector<PlayerProfile>& playerProfiles() {
    static const std::vector<PlayerProfile> profiles = makeProfiles();
    return profiles;
}

const PlayerProfile* findPlayerProfile(std::string_view name) {
    for (const PlayerProfile& p : playerProfiles()) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

const PlayerProfile& casualPlayer() {
    return playerProfiles()[1];
}

std::string playerProfileNames() {
    std::string names;
    for (const PlayerProfile& p : playerProfiles()) {
        names += (names.empty() ? "" : ", ") + p.name;
    }
    return names;
}

PlayerProfile profileForSkill(double skill) {
    skill = std::clamp(skill, 0.0, 1.0);
    const std::vector<PlayerProfile>& all = playerProfiles();
    const PlayerProfile& a = skill < 0.5 ? all[0] : all[1];
    const PlayerProfile& b = skill < 0.5 ? all[1] : all[2];
    const double f = skill < 0.5 ? skill * 2 : skill * 2 - 1;
    PlayerProfile p = a;
    p.name = "skill " + std::to_string(int(std::lround(skill * 100))) + "%";
    p.simple = mix(a.simple, b.simple, f);
    p.choice = mix(a.choice, b.choice, f);
    p.touchMedian = mix(a.touchMedian, b.touchMedian, f);
    p.misjudge = mix(a.misjudge, b.misjudge, f);
    p.lapse = mix(a.lapse, b.lapse, f);
    return p;
}

double drawReaction(const ReactionTimes& times, std::mt19937_64& random) {
    std::normal_distribution<double> normal(times.mu, times.sigma);
    std::exponential_distribution<double> tail(1.0 / times.tau);
    // No one answers a picture faster than the eye and hand can carry it (about 100 ms).
    return std::max(100.0, normal(random) + tail(random));
}

double drawTouch(const PlayerProfile& profile, std::mt19937_64& random) {
    std::lognormal_distribution<double> touch(std::log(profile.touchMedian), profile.touchSpread);
    return touch(random);
}

double lapseChanceAt(const PlayerProfile& profile, double minutes) {
    return std::min(0.5, profile.lapse * (1.0 + profile.lapseGrowth * std::max(0.0, minutes)));
}

double drawChoiceReactionAt(const PlayerProfile& profile, double minutes, std::mt19937_64& random) {
    double ms = drawReaction(profile.choice, random);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(random) < lapseChanceAt(profile, minutes)) {
        ms += std::uniform_real_distribution<double>(profile.lapseExtraMin,
                                                     profile.lapseExtraMax)(random);
    }
    return ms;
}

}  // namespace tw
