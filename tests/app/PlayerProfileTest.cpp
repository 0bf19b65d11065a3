// The bot's players are built from published human figures: each profile's reaction and touch
// times, drawn many times, keep the medians and 90th percentiles of the README's table within
// 10%, and a skill from 0 to 1 lands on the profiles at 0, 0.5 and 1.
#include "app/PlayerProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tw {
namespace {

struct Figure {
    double median;
    double p90;
};

// The README's table "The players": simple and two-choice visual reaction, and the touch from
// the decision to the finger on the glass, in milliseconds.
struct PublishedFigures {
    const char* player;
    Figure simple;
    Figure choice;
    Figure touch;
};

constexpr PublishedFigures kFigures[] = {
    {"new", {270, 360}, {420, 600}, {280, 385}},
    {"casual", {235, 300}, {350, 480}, {200, 275}},
    {"skilled", {210, 260}, {300, 390}, {150, 205}},
};

Figure sampled(const std::function<double(std::mt19937_64&)>& draw) {
    std::mt19937_64 random(2027);
    std::vector<double> ms(40000);
    for (double& m : ms) {
        m = draw(random);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

void expectNear(const Figure& got, const Figure& published, const char* what) {
    EXPECT_NEAR(got.median, published.median, published.median * 0.10) << what << " median";
    EXPECT_NEAR(got.p90, published.p90, published.p90 * 0.10) << what << " 90th percentile";
}

TEST(PlayerProfile, TimesMeetThePublishedFigures) {
    ASSERT_EQ(playerProfiles().size(), std::size(kFigures));
    for (const PublishedFigures& f : kFigures) {
        SCOPED_TRACE(f.player);
        const PlayerProfile* p = findPlayerProfile(f.player);
        ASSERT_NE(p, nullptr);
        expectNear(sampled([&](auto& r) { return drawReaction(p->simple, r); }), f.simple,
                   "simple reaction");
        // As a run starts, lapses included: they are rare enough not to move the figures.
        expectNear(sampled([&](auto& r) { return drawChoiceReactionAt(*p, 0.0, r); }), f.choice,
                   "choice reaction");
        expectNear(sampled([&](auto& r) { return drawTouch(*p, r); }), f.touch, "touch");
    }
}

TEST(PlayerProfile, LapsesGrowWithRunLengthAndSlowTheTail) {
    for (const PlayerProfile& p : playerProfiles()) {
        SCOPED_TRACE(p.name);
        EXPECT_GT(lapseChanceAt(p, 4.0), lapseChanceAt(p, 0.0) * 1.9);
        const Figure early = sampled([&](auto& r) { return drawChoiceReactionAt(p, 0.0, r); });
        const Figure late = sampled([&](auto& r) { return drawChoiceReactionAt(p, 10.0, r); });
        EXPECT_GT(late.p90, early.p90) << "more lapses ten minutes in";
    }
    // Worse players lapse more.
    EXPECT_GT(findPlayerProfile("new")->lapse, findPlayerProfile("casual")->lapse);
    EXPECT_GT(findPlayerProfile("casual")->lapse, findPlayerProfile("skilled")->lapse);
}

TEST(PlayerProfile, ASkillLandsOnTheProfilesAndBetweenThem) {
    const struct {
        double skill;
        const char* player;
    } ends[] = {{0.0, "new"}, {0.5, "casual"}, {1.0, "skilled"}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.player);
        const PlayerProfile p = profileForSkill(e.skill);
        const PlayerProfile& named = *findPlayerProfile(e.player);
        EXPECT_EQ(p.choice.mu, named.choice.mu);
        EXPECT_EQ(p.choice.tau, named.choice.tau);
        EXPECT_EQ(p.simple.mu, named.simple.mu);
        EXPECT_EQ(p.touchMedian, named.touchMedian);
        EXPECT_EQ(p.misjudge, named.misjudge);
        EXPECT_EQ(p.lapse, named.lapse);
    }
    const PlayerProfile between = profileForSkill(0.7);
    EXPECT_LT(between.choice.mu, findPlayerProfile("casual")->choice.mu);
    EXPECT_GT(between.choice.mu, findPlayerProfile("skilled")->choice.mu);
    EXPECT_EQ(findPlayerProfile("expert"), nullptr);
}

}  // namespace
}  // namespace tw
