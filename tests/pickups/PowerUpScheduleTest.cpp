// When each power-up is shown and when it is hidden again, bounce by bounce: in endless play
// through the real per-bounce sequence, and for the mission rules through the schedule
// components of a real mission scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "missions/StoredKeys.h"
#include "pickups/PowerUpSchedule.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

// Checks at which bounces the four power-ups come and go, in two ways. One test lets the autopilot
// play real frames of endless play and compares the power-ups with a table of rules; the other
// builds mission scenes and calls the schedule components by hand with rising bounce numbers. Both
// reach a power-up through its Member value: powerUpOf gives the object whose active state is
// watched, and runStep calls the matching schedule. Timings stand both in the rules and in the
// expected lists, so a change of schedule has to be made in both.
enum class Member { Magnet, Bonus, Slow, Guard };

GameObject* powerUpOf(const GameSceneParts& parts, Member m) {
    switch (m) {
        case Member::Magnet:
            return parts.magnetPower;
        case Member::Bonus:
            return parts.bonusBag;
        case Member::Slow:
            return parts.slowMotionPower;
        case Member::Guard:
            return parts.guardPower;
    }
    // Reached only for a value outside the enum. The tests dereference the result without a check,
    // so a new Member needs a case here and in runStep.
    return nullptr;
}

// Drives one schedule directly with the bounce number n. No ball is involved, so the caller
// decides which bounces happen and in what order.
void runStep(const GameSceneParts& parts, Member m, int n) {
    switch (m) {
        case Member::Magnet:
            parts.magnetSchedule->CoinMagnetFunction(n);
            break;
        case Member::Bonus:
            parts.bonusSchedule->bonusfunction(n);
            break;
        case Member::Slow:
            parts.slowMotionSchedule->slowmotionfunction(n);
            break;
        case Member::Guard:
            parts.guardSchedule->guardpowerfunction(n);
            break;
    }
}

// One row of the endless timetable. With every = 5 and shownFor = 3 a power-up is shown at 5,
// hidden by 8, shown again at 10 and hidden by 13.
struct EndlessRule {
    const char* name;
    Member member;
    int every;           // shown at the multiples of this
    int shownFor;        // hidden this many bounces later
    bool keepsItsPlace;  // no overlap avoidance, so nothing but placement could move it
};

// The order of the rows matters: the endless test uses the same index for its seen state and for
// its expected lists.
const std::vector<EndlessRule> kEndless = {
    {"magnet", Member::Magnet, 5, 3, false},
    {"bonus bag", Member::Bonus, 12, 2, true},
    {"slow motion", Member::Slow, 21, 3, true},
    {"guard", Member::Guard, 17, 3, false},
};

// The autopilot plays; after every frame each power-up is compared with the endless table.
// A power-up may vanish early when the player picks it up, but it may only appear at its
// bounces, where it lies in a lane of the row as it was before that bounce widened it.
TEST(PowerUpSchedule, EndlessPowerUpsAppearAndVanishAtTheirBounces) {
    GameHarness game(8);
    Autopilot pilot;
    // The touches come from the autopilot, so the run is played without scripted input.
    game.touchSource = [&](Engine& e) { pilot.beforeFrame(e); };

    constexpr int kBounces = 70;
    // What the previous frame showed, where the power-up appeared, and the bounces of its
    // appearances in the current run.
    struct Seen {
        bool shown = false;
        float x = 0.0f;
        std::vector<int> appearances;
    };
    std::vector<Seen> seen(kEndless.size());
    int load = game.loads;
    int last = 0;
    // The row limits are kept from the end of the previous frame, because a bounce may widen the
    // row before the test looks at the power-up placed by that same bounce.
    int left = game.ball().leftLane;
    int right = game.ball().RightLane;
    // The frame limit of 18000 ends the loop even if no run ever gets to 70 bounces; the assertion
    // after the loop then reports it.
    for (int frame = 0; last < kBounces && frame < 60 * 60 * 5; ++frame) {
        game.frames(1);
        if (game.loads != load) {  // a lost run: the schedule starts again with the scene
            load = game.loads;
            last = 0;
            seen.assign(kEndless.size(), {});
            left = game.ball().leftLane;
            right = game.ball().RightLane;
            // The rest of the frame is skipped, as comparing the new scene with state from the
            // lost run would report false jumps. The 70 bounces must therefore come from one
            // unbroken run.
            continue;
        }
        const int n = game.ball().brickBounce;
        const bool bounced = n != last;
        for (std::size_t i = 0; i < kEndless.size(); ++i) {
            const EndlessRule& rule = kEndless[i];
            SCOPED_TRACE(std::string(rule.name) + " at bounce " + std::to_string(n));
            const GameObject& p = *powerUpOf(game.parts, rule.member);
            const bool shown = p.activeSelf();
            if (shown && !seen[i].shown) {
                ASSERT_TRUE(bounced) << "appeared between bounces";
                EXPECT_EQ(n % rule.every, 0) << "appeared off its schedule";
                // Lanes lie one unit apart on whole numbers, and a lane index minus 4 is its x, so
                // lane 4 is at x = 0.
                const float x = p.position().x;
                EXPECT_EQ(x, std::round(x)) << "not in a lane";
                EXPECT_GE(x, float(left - 4));
                EXPECT_LE(x, float(right - 4));
                EXPECT_EQ(p.position().z, 0.0f);
                seen[i].x = x;
                seen[i].appearances.push_back(n);
            }
            if (bounced && n % rule.every == 0) {
                EXPECT_TRUE(shown) << "due but not shown";
            }
            // The first condition leaves out bounces before the first appearance: for the magnet,
            // 3 % 5 is 3 but nothing has been shown yet, so checking starts at 8. A power-up
            // picked up earlier passes as well.
            if (bounced && n > rule.every && n % rule.every == rule.shownFor) {
                EXPECT_FALSE(shown) << "still shown when due to vanish";
            }
            if (shown && seen[i].shown && rule.keepsItsPlace) {
                EXPECT_EQ(p.position().x, seen[i].x) << "a shown power-up moved";
            }
            seen[i].shown = shown;
        }
        if (bounced) {
            // Each bounce must be seen in a frame of its own. If two fell into one frame, a due
            // appearance could be missed by the checks above.
            ASSERT_EQ(n, last + 1) << "bounce count skipped";
            last = n;
        }
        left = game.ball().leftLane;
        right = game.ball().RightLane;
    }
    ASSERT_EQ(last, kBounces) << "no run lasted " << kBounces << " bounces";
    // Multiples of each interval up to 70, in the row order of kEndless. The bonus bag stops at 60
    // because 72 is past the end.
    const std::vector<std::vector<int>> expected = {
        {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70},
        {12, 24, 36, 48, 60},
        {21, 42, 63},
        {17, 34, 51, 68},
    };
    for (std::size_t i = 0; i < kEndless.size(); ++i) {
        EXPECT_EQ(seen[i].appearances, expected[i]) << kEndless[i].name;
    }
}

struct MissionCase {
    const char* name;
    Member member;
    std::function<void(MissionFields&)> configure;
    int upTo;
    std::vector<int> shownAt;
    std::vector<int> hiddenAt;
};

// Calls the per-bounce operation of each case's power-up for n = 1..upTo, as the per-bounce
// sequence would, on the components of a real mission scene. The four schedules do not touch
// each other's power-ups, so cases of different power-ups share one scene.
void checkMissionCases(const std::vector<MissionCase>& cases) {
    // Each case goes into the first scene that has no case for the same power-up, or else opens a
    // new one. The 13 cases below need seven scenes, one for each guard case. The groups hold
    // pointers into cases, which must stay unchanged meanwhile.
    std::vector<std::vector<const MissionCase*>> scenes;
    for (const MissionCase& c : cases) {
        auto fits = [&](const std::vector<const MissionCase*>& group) {
            for (const MissionCase* other : group) {
                if (other->member == c.member) {
                    return false;
                }
            }
            return true;
        };
        auto it = std::find_if(scenes.begin(), scenes.end(), fits);
        if (it == scenes.end()) {
            scenes.emplace_back();
            // Adding a group can move the vector's storage, so the iterator is taken afresh.
            it = std::prev(scenes.end());
        }
        it->push_back(&c);
    }
    for (const auto& group : scenes) {
        // Each case in a group sets only the fields of its own power-up, so the order of the
        // configure calls makes no difference.
        MissionFields fields = test::narrowMission();
        for (const MissionCase* c : group) {
            c->configure(fields);
        }
        GameHarness game(3, kMissionModeOn, fields);
        game.frames(1);
        for (const MissionCase* c : group) {
            SCOPED_TRACE(c->name);
            const GameObject& p = *powerUpOf(game.parts, c->member);
            std::vector<int> shownAt;
            std::vector<int> hiddenAt;
            for (int n = 1; n <= c->upTo; ++n) {
                // Only changes of the active state are recorded. A power-up still shown at upTo
                // has no hiding entry: the magnet shown at 28 would go at 31, but that case stops
                // at 30.
                const bool before = p.activeSelf();
                runStep(game.parts, c->member, n);
                const bool after = p.activeSelf();
                if (!before && after) {
                    shownAt.push_back(n);
                } else if (before && !after) {
                    hiddenAt.push_back(n);
                }
            }
            EXPECT_EQ(shownAt, c->shownAt);
            EXPECT_EQ(hiddenAt, c->hiddenAt);
        }
    }
}

TEST(PowerUpSchedule, MissionRulesDecideTheAppearances) {
    auto guard = [](std::vector<std::int32_t> onlyAt, bool available = true) {
        // Captures by value, because the returned function is called later, when the arguments of
        // guard are gone. The magnet helper does the same.
        return [=](MissionFields& m) {
            m.mission_bubble_avail_ingame = available;
            m.mission_powerup_bubble_only_at_this_jumps = onlyAt;
        };
    };
    auto magnet = [](std::int32_t startAt, std::int32_t every, bool available = true) {
        return [=](MissionFields& m) {
            m.mission_magnet_avail_ingame = available;
            m.mission_powerup_magnet_start_at = startAt;
            m.mission_powerup_magnet_at_every = every;
        };
    };
    // The guard list is not read simply as a set of bounces: [20, 10] gives 20 and 30, [-1] gives
    // bounce 1, and [0] gives the endless interval of 17. The magnet shows at multiples of its
    // interval once the start is reached, so from 10 every 4 begins at 12, not 10. An interval of
    // 0 must show nothing.
    const std::vector<MissionCase> cases = {
        {"guard [5, 12, 20]", Member::Guard, guard({5, 12, 20}), 45, {5, 12, 20}, {8, 15, 23}},
        {"guard [20, 10]", Member::Guard, guard({20, 10}), 45, {20, 30}, {23, 33}},
        {"guard [-1]", Member::Guard, guard({-1}), 40, {1}, {4}},
        {"guard [0]: endless interval", Member::Guard, guard({0}), 40, {17, 34}, {20, 37}},
        {"guard [10, 0]", Member::Guard, guard({10, 0}), 40, {10}, {13}},
        {"guard not available", Member::Guard, guard({5, 12}, false), 40, {}, {}},
        {"guard with an empty list", Member::Guard, guard({}), 40, {}, {}},
        {"bonus bag [0]",
         Member::Bonus,
         [](MissionFields& m) {
             m.mission_bonus_avail_ingame = true;
             m.mission_powerup_bonus_only_at_this_jumps = {0};
         },
         40,
         {12, 24, 36},
         {14, 26, 38}},
        {"slow motion [0]",
         Member::Slow,
         [](MissionFields& m) {
             m.mission_slowmotion_avail_ingame = true;
             m.mission_powerup_slowmotion_only_at_this_jumps = {0};
         },
         45,
         {21, 42},
         {24, 45}},
        {"magnet from 10 every 4",
         Member::Magnet,
         magnet(10, 4),
         30,
         {12, 16, 20, 24, 28},
         {15, 19, 23, 27}},
        {"magnet with start 0: bounces 10 and 15",
         Member::Magnet,
         magnet(0, 4),
         40,
         {10, 15},
         {13, 18}},
        {"magnet from 7 every 0", Member::Magnet, magnet(7, 0), 40, {}, {}},
        {"magnet not available", Member::Magnet, magnet(10, 4, false), 40, {}, {}},
    };
    checkMissionCases(cases);
}

}  // namespace
}  // namespace tw
