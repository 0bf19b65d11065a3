// Where a power-up is put before it is shown, and how the guard and the magnet step aside
// from other power-ups, on the placement components of the real game scene.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "pickups/PowerUpPlacement.h"
#include "platform/Body2D.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

enum class Member { Guard, Slow, Magnet, Bonus };

struct Handle {
    GameObject* powerUp;
    PowerUpPlacement* placement;
};

Handle handleOf(const GameSceneParts& parts, Member m) {
    switch (m) {
        case Member::Guard:
            return {parts.guardPower, parts.guardPlacement};
        case Member::Slow:
            return {parts.slowMotionPower, parts.slowMotionPlacement};
        case Member::Magnet:
            return {parts.magnetPower, parts.magnetPlacement};
        case Member::Bonus:
            return {parts.bonusBag, parts.bonusPlacement};
    }
    return {};
}

void putPlayerAt(GameHarness& game, float x) {
    const Vec3 p = game.parts.player->position();
    game.parts.player->setPosition({x, p.y, p.z});
}

struct DrawCase {
    const char* name;
    Member member;
    std::function<void(MissionFields&)> configure;
    float playerX;
    std::vector<float> xForDraw;  // the new x for r = 0, 1, 2, ... of the weighted draw
};

// Every outcome r of the weighted draw, one by one: the distance it picks and where that puts
// the power-up relative to the player (towards the middle of the row). The scene is fresh and
// no power-up has been shown yet: these are the first placements of a run.
TEST(PowerUpPlacement, MissionDistanceComesFromTheWeightedDraw) {
    auto fiveBricks = [](MissionFields& m) {
        m.brick_start_count = 5;
        m.brick_end_count = 5;
    };
    const std::vector<DrawCase> cases = {
        {"guard, default tables, player at 2",
         Member::Guard,
         fiveBricks,
         2.0f,
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
        {"bonus bag, default tables, player at -2",
         Member::Bonus,
         fiveBricks,
         -2.0f,
         {0, 0, 0, 0, 0, 0, -1, -1, -1, -2}},
        {"slow motion, mission weights starting with 0 give its own defaults",
         Member::Slow,
         [](MissionFields& m) {
             m.mission_slowmotion_spawn_prob = {0, 9};
             m.mission_slowmotion_spawn_distance = {4, 4};
         },
         0.0f,
         {2, 2, 2, 2, 2, 1, 1, 1, 3, 3}},
        {"guard, mission tables [1, 1]: the first entry wins both draws",
         Member::Guard,
         [](MissionFields& m) {
             m.mission_bubble_spawn_prob = {1, 1};
             m.mission_bubble_spawn_distance = {3, 1};
         },
         1.0f,
         {-2, -2}},
        {"guard, mission distance 2 from the middle lane goes right",
         Member::Guard,
         [](MissionFields& m) {
             m.mission_bubble_spawn_prob = {4};
             m.mission_bubble_spawn_distance = {2};
         },
         0.0f,
         {2, 2, 2, 2}},
        {"magnet on the three-brick row: one lane, whatever the tables say (x = 1)",
         Member::Magnet,
         [](MissionFields& m) {
             m.mission_magnet_spawn_prob = {2};
             m.mission_magnet_spawn_distance = {3};
         },
         1.0f,
         {0, 0}},
        {"magnet on the three-brick row (x = 0)",
         Member::Magnet,
         [](MissionFields& m) {
             m.mission_magnet_spawn_prob = {2};
             m.mission_magnet_spawn_distance = {3};
         },
         0.0f,
         {1, 1}},
        {"magnet on a wider row uses its tables",
         Member::Magnet,
         [=](MissionFields& m) {
             fiveBricks(m);
             m.mission_magnet_spawn_prob = {2};
             m.mission_magnet_spawn_distance = {3};
         },
         1.0f,
         {-2, -2}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        MissionFields fields = test::narrowMission();
        c.configure(fields);
        GameHarness game(2, kMissionModeOn, fields);
        game.frames(1);
        const auto bound = std::int32_t(c.xForDraw.size());
        const auto seeds = test::seedsForFirstDraw(bound);
        ASSERT_EQ(std::int32_t(seeds.size()), bound);
        putPlayerAt(game, c.playerX);
        const Handle h = handleOf(game.parts, c.member);
        for (std::int32_t r = 0; r < bound; ++r) {
            SCOPED_TRACE("r = " + std::to_string(r));
            game.engine().random().reseed(seeds.at(r));
            h.powerUp->setActive(false);
            h.placement->place();
            EXPECT_EQ(h.powerUp->position().x, c.xForDraw[std::size_t(r)]);
            EXPECT_FLOAT_EQ(h.powerUp->position().y, field::kPowerUpY);
            EXPECT_EQ(h.powerUp->position().z, 0.0f);
        }
    }
}

// When the draw picks no distance, the last one stays in use: a weight list that reaches no
// entry, an entry without a distance, or no weights at all.
TEST(PowerUpPlacement, WithoutAChosenDistanceTheLastOneStays) {
    MissionFields fields = test::narrowMission();
    fields.mission_bubble_spawn_prob = {5, 5};
    fields.mission_bubble_spawn_distance = {2};  // nothing for the second weight
    fields.mission_bonus_spawn_prob = {-1};      // reaches no entry
    fields.mission_bonus_spawn_distance = {1};
    GameHarness game(2, kMissionModeOn, fields);
    game.frames(1);
    const auto seeds = test::seedsForFirstDraw(10);
    auto place = [&](Member m, float playerX, std::int32_t r) {
        putPlayerAt(game, playerX);
        game.engine().random().reseed(seeds.at(r));
        const Handle h = handleOf(game.parts, m);
        h.powerUp->setActive(false);
        h.placement->place();
        return h.powerUp->position().x;
    };
    // Nothing chosen yet: distance 0, the player's own lane.
    EXPECT_EQ(place(Member::Guard, -3.0f, 9), -3.0f);
    EXPECT_EQ(place(Member::Guard, 0.0f, 0), 2.0f);    // first entry: distance 2
    EXPECT_EQ(place(Member::Guard, -3.0f, 9), -1.0f);  // second entry: still 2
    EXPECT_EQ(place(Member::Bonus, 1.0f, 0), 1.0f);
    EXPECT_EQ(place(Member::Bonus, 2.0f, 0), 2.0f);

    game.parts.slowMotionPlacement->probability_array.clear();
    game.parts.slowMotionPlacement->distance_from_player = 1.0f;
    EXPECT_EQ(place(Member::Slow, -2.0f, 0), -1.0f);
}

struct LaneRangeCase {
    int left;
    int right;
    int lowest;  // the lanes a power-up may land in, as x
    int highest;
};

TEST(PowerUpPlacement, EndlessPlacementPicksAnyLaneOfTheRow) {
    GameHarness game(4);
    game.frames(1);
    const std::vector<LaneRangeCase> cases = {
        {3, 5, -1, 1}, {2, 6, -2, 2}, {1, 7, -3, 3}, {0, 8, -4, 4}};
    for (const LaneRangeCase& c : cases) {
        game.ball().leftLane = c.left;
        game.ball().RightLane = c.right;
        for (Member m : {Member::Guard, Member::Slow, Member::Magnet, Member::Bonus}) {
            SCOPED_TRACE("lanes " + std::to_string(c.left) + ".." + std::to_string(c.right) +
                         ", power-up " + std::to_string(int(m)));
            const Handle h = handleOf(game.parts, m);
            std::set<float> seen;
            for (int i = 0; i < 150; ++i) {
                h.powerUp->setActive(false);
                h.placement->place();
                seen.insert(h.powerUp->position().x);
                EXPECT_FLOAT_EQ(h.powerUp->position().y, field::kPowerUpY);
            }
            std::set<float> lanes;
            for (int x = c.lowest; x <= c.highest; ++x) {
                lanes.insert(float(x));
            }
            EXPECT_EQ(seen, lanes);
        }
    }
    // A lane range the row never has leaves the power-up where it was.
    game.ball().leftLane = 4;
    game.ball().RightLane = 4;
    game.parts.guardPower->setPosition({3.0f, field::kPowerUpY, 0.0f});
    game.parts.guardPlacement->Guardpowerup();
    EXPECT_EQ(game.parts.guardPower->position().x, 3.0f);
}

TEST(PowerUpPlacement, AShownPowerUpIsNeverMoved) {
    for (int mode : {kEndlessMode, kMissionModeOn}) {
        SCOPED_TRACE(mode == kEndlessMode ? "endless" : "mission");
        GameHarness game(6, mode, test::narrowMission());
        game.frames(1);
        for (Member m : {Member::Guard, Member::Slow, Member::Magnet, Member::Bonus}) {
            const Handle h = handleOf(game.parts, m);
            h.powerUp->setPosition({-1.0f, field::kPowerUpY, 0.0f});
            h.powerUp->setActive(true);
            for (float playerX : {1.0f, 0.0f, -1.0f}) {
                putPlayerAt(game, playerX);
                for (int i = 0; i < 10; ++i) {
                    h.placement->place();
                    EXPECT_EQ(h.powerUp->position().x, -1.0f);
                }
            }
        }
    }
}

// Runs until the player is high in its bounce, well above the power-ups' height, so the
// power-ups set up next can only meet each other.
void waitForPlayerHigh(GameHarness& game) {
    ASSERT_TRUE(game.runUntil([&] {
        return game.parts.player->position().y > 1.3f &&
               game.parts.player->getComponent<Body2D>()->velocity().y > 0.0f;
    }));
}

void showAt(GameObject& powerUp, float x) {
    powerUp.setPosition({x, field::kPowerUpY, 0.0f});
    powerUp.setActive(true);
}

// The distinct x values the object takes over the next frames, starting with its current one.
std::vector<float> xTrail(GameHarness& game, const GameObject& o, int frames) {
    std::vector<float> trail{o.position().x};
    for (int i = 0; i < frames; ++i) {
        game.frames(1);
        if (o.position().x != trail.back()) {
            trail.push_back(o.position().x);
        }
    }
    return trail;
}

TEST(PowerUpPlacement, GuardStepsOneLaneTowardsTheMiddleWhileItOverlaps) {
    {
        SCOPED_TRACE("guard on the bonus bag in the middle lane");
        GameHarness game(9);
        waitForPlayerHigh(game);
        showAt(*game.parts.bonusBag, 0.0f);
        showAt(*game.parts.guardPower, 0.0f);
        const std::vector<float> expected{0.0f, -1.0f};
        EXPECT_EQ(xTrail(game, *game.parts.guardPower, 12), expected);
        EXPECT_EQ(game.parts.bonusBag->position().x, 0.0f);
    }
    {
        SCOPED_TRACE("an overlap that outlasts the first step");
        GameHarness game(9);
        waitForPlayerHigh(game);
        showAt(*game.parts.slowMotionPower, 2.5f);
        showAt(*game.parts.guardPower, 3.0f);
        const std::vector<float> expected{3.0f, 2.0f, 1.0f};
        EXPECT_EQ(xTrail(game, *game.parts.guardPower, 12), expected);
    }
}

TEST(PowerUpPlacement, MagnetStepsTwoLanesTowardsTheMiddle) {
    GameHarness game(9);
    waitForPlayerHigh(game);
    showAt(*game.parts.guardPower, -1.0f);
    showAt(*game.parts.magnetPower, -1.0f);
    const std::vector<float> magnet{-1.0f, 1.0f};
    EXPECT_EQ(xTrail(game, *game.parts.magnetPower, 12), magnet);
    // The guard steps aside from the magnet in the same step.
    EXPECT_EQ(game.parts.guardPower->position().x, 0.0f);
    EXPECT_TRUE(game.parts.magnetPower->activeSelf());
    EXPECT_TRUE(game.parts.guardPower->activeSelf());
}

}  // namespace
}  // namespace tw
