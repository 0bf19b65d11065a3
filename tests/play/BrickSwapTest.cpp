// The brick the player has just left trades places with another brick after every bounce,
// and in mission mode the next berries go above a solid or a water brick by the mission's
// weights: on the swap and check components of the real game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "missions/StoredKeys.h"
#include "pickups/CoinHandler.h"
#include "platform/Random.h"
#include "play/BrickSwapController.h"
#include "play/Brick_Checker.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

bool jumping(GameHarness& game, const GameObject& brick) {
    return game.scene().tweens().anyRunningOn(brick);
}

// The bricks that could trade places with b, in BrickList order.
std::vector<GameObject*> othersInRow(const GameSceneParts& parts, const GameObject* b) {
    std::vector<GameObject*> others;
    for (GameObject* brick : parts.brickSwap->BrickList) {
        if (brick != b && brick->activeInHierarchy()) {
            others.push_back(brick);
        }
    }
    return others;
}

struct Swap {
    GameObject* left;     // the brick the player left
    GameObject* partner;  // the brick it trades places with
    Vec3 leftFrom;
    Vec3 partnerFrom;
    double startedAt;
    float leftLowest;
    float partnerLowest;
};

// The autopilot plays 30 bounces. At every bounce the brick just left and one other brick
// start jumping: with three bricks the other is always the first one in list order, and it is
// never the last candidate. Both dip below the row on the way (the brick left by 2, the other
// by 1) and end on each other's places.
TEST(BrickSwap, EndlessSwapTradesPlacesWithAnEarlierBrickInADip) {
    GameHarness game(8);
    Autopilot pilot;
    game.touchSource = [&](Engine& e) { pilot.beforeFrame(e); };
    std::array<Vec3, 9> before{};
    auto remember = [&] {
        for (std::size_t i = 0; i < before.size(); ++i) {
            before[i] = game.parts.bricks[i]->position();
        }
    };
    auto was = [&](const GameObject* brick) {
        const auto it = std::find(game.parts.bricks.begin(), game.parts.bricks.end(), brick);
        return before[std::size_t(it - game.parts.bricks.begin())];
    };
    remember();
    std::optional<Swap> swap;
    int last = 0;
    int checked = 0;
    std::set<std::size_t> partnersOfWideRows;
    for (int frame = 0; last < 30 && frame < 60 * 60; ++frame) {
        game.frames(1);
        ASSERT_EQ(game.loads, 1) << "the run ended";
        if (swap) {
            swap->leftLowest = std::min(swap->leftLowest, swap->left->position().y);
            swap->partnerLowest = std::min(swap->partnerLowest, swap->partner->position().y);
            if (game.time().gameTime() - swap->startedAt > 0.25) {
                EXPECT_EQ(swap->left->position(), swap->partnerFrom);
                EXPECT_EQ(swap->partner->position(), swap->leftFrom);
                EXPECT_NEAR(swap->leftLowest, field::kBrickY - 2.0f, 0.05f);
                EXPECT_NEAR(swap->partnerLowest, field::kBrickY - 1.0f, 0.05f);
                swap.reset();
                ++checked;
            }
        }
        const int n = game.ball().brickBounce;
        if (n != last) {
            SCOPED_TRACE("bounce " + std::to_string(n));
            ASSERT_EQ(n, last + 1);
            last = n;
            GameObject* left = game.ball().ball_collided_with;
            ASSERT_NE(left, nullptr);
            ASSERT_FALSE(swap) << "a swap was still in the air";
            if (game.ball().bonusactive) {  // the autopilot took the bonus bag
                for (GameObject* brick : game.parts.bricks) {
                    EXPECT_FALSE(jumping(game, *brick));
                }
                remember();
                continue;
            }
            const std::vector<GameObject*> others = othersInRow(game.parts, left);
            std::vector<GameObject*> movers;
            for (GameObject* brick : game.parts.bricks) {
                if (brick != left && jumping(game, *brick)) {
                    movers.push_back(brick);
                }
            }
            ASSERT_TRUE(jumping(game, *left));
            ASSERT_EQ(movers.size(), 1u);
            const auto at =
                std::size_t(std::find(others.begin(), others.end(), movers[0]) - others.begin());
            ASSERT_LT(at, others.size()) << "traded with a brick outside the row";
            EXPECT_LT(at, std::max<std::size_t>(1, others.size() - 1)) << "the last candidate";
            if (others.size() == 2) {
                EXPECT_EQ(at, 0u);
            } else {
                partnersOfWideRows.insert(at);
            }
            swap = Swap{
                left,           movers[0],     was(left), was(movers[0]), game.time().gameTime(),
                field::kBrickY, field::kBrickY};
        }
        remember();
    }
    EXPECT_EQ(last, 30);
    EXPECT_GE(checked, 25);
    EXPECT_GT(partnersOfWideRows.size(), 1u) << "a wider row always traded with the same place";
}

void makeWater(GameObject& brick) {
    brick.getComponent<Brick>()->ChangeBrick();
}
void makeSolid(GameObject& brick) {
    brick.getComponent<Brick>()->Bonus_Round_Brick();
}

MissionFields weightedMission(int width) {
    MissionFields m = test::narrowMission();
    m.brick_start_count = width;
    m.brick_end_count = width;
    m.mission_berries_spawn_probability = {70, 30};
    return m;
}

TEST(BrickSwap, MissionSwapTradesOnlyWithWaterBricks) {
    GameHarness game(4, kMissionModeOn, weightedMission(5));
    game.frames(1);
    const GameSceneParts& parts = game.parts;
    // Brick1..Brick5 stand at x = -1, 0, 1, -2, 2; the player has left Brick2.
    GameObject& left = *parts.bricks[1];
    makeWater(*parts.bricks[0]);
    makeSolid(*parts.bricks[2]);
    makeWater(*parts.bricks[3]);
    makeWater(*parts.bricks[4]);
    const std::vector<GameObject*> water{parts.bricks[0], parts.bricks[3], parts.bricks[4]};

    // Every water brick can be drawn, the last one too.
    const auto seeds = test::seedsForFirstDraw(3);
    for (std::int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        game.engine().random().reseed(seeds.at(k));
        parts.brickSwap->Swap_Bricks(&left);
        for (GameObject* brick : parts.bricks) {
            EXPECT_EQ(jumping(game, *brick), brick == &left || brick == water[std::size_t(k)]);
            game.scene().tweens().killAllOf(*brick);
        }
    }

    // The brick left dips by 1 and the water brick by 2, and they end on each other's places;
    // the berries go up in the same call.
    parts.coinHandler->CoinDestroy();
    game.engine().random().reseed(seeds.at(2));
    const Vec3 leftFrom = left.position();
    const Vec3 partnerFrom = water[2]->position();
    parts.brickSwap->Swap_Bricks(&left);
    EXPECT_TRUE(parts.boxBerries.front()->activeSelf());
    float leftLowest = field::kBrickY;
    float partnerLowest = field::kBrickY;
    for (int i = 0; i < 15; ++i) {
        game.frames(1);
        leftLowest = std::min(leftLowest, left.position().y);
        partnerLowest = std::min(partnerLowest, water[2]->position().y);
    }
    EXPECT_EQ(left.position(), partnerFrom);
    EXPECT_EQ(water[2]->position(), leftFrom);
    EXPECT_NEAR(leftLowest, field::kBrickY - 1.0f, 0.05f);
    EXPECT_NEAR(partnerLowest, field::kBrickY - 2.0f, 0.05f);
}

// At the start of a mission every brick is solid: the first bounces move nothing, and the
// berries still go up above one of the other bricks.
TEST(BrickSwap, MissionStartWithOnlySolidBricksMovesNothingButPlacesBerries) {
    GameHarness game(6, kMissionModeOn, weightedMission(3));
    std::array<Vec3, 3> start{};
    for (std::size_t i = 0; i < start.size(); ++i) {
        start[i] = game.parts.bricks[i]->position();
    }
    for (int bounce = 1; bounce <= 2; ++bounce) {
        SCOPED_TRACE("bounce " + std::to_string(bounce));
        ASSERT_TRUE(game.nextBounce());
        const GameObject* left = game.ball().ball_collided_with;
        ASSERT_EQ(left, game.parts.bricks[1]);  // the player stays in the middle lane
        for (std::size_t i = 0; i < start.size(); ++i) {
            EXPECT_FALSE(jumping(game, *game.parts.bricks[i]));
            EXPECT_EQ(game.parts.bricks[i]->position(), start[i]);
        }
        ASSERT_TRUE(game.parts.boxBerries.front()->activeSelf());
        const float x = game.parts.boxBerries.front()->position().x;
        EXPECT_TRUE(x == -1.0f || x == 1.0f) << x;
    }
}

// The first box's x after the check has placed the berries for the brick left, b, landing at
// L, with the run's next draw forced to r.
float berriesAfterCheck(GameHarness& game, std::uint64_t seed, GameObject& b, Vec3 L) {
    game.parts.coinHandler->CoinDestroy();
    game.engine().random().reseed(seed);
    game.parts.brickChecker->check_brick_for_solid(L, &b);
    EXPECT_TRUE(game.parts.boxBerries.front()->activeSelf());
    return game.parts.boxBerries.front()->position().x;
}

TEST(BrickSwap, BerryKindFollowsTheMissionWeights) {
    GameHarness game(4, kMissionModeOn, weightedMission(3));
    game.frames(1);
    GameObject& left = *game.parts.bricks[1];  // x = 0
    makeWater(*game.parts.bricks[0]);          // x = -1
    makeSolid(*game.parts.bricks[2]);          // x = 1
    const auto seeds = test::seedsForFirstDraw(100);
    ASSERT_EQ(seeds.size(), 100u);
    int solid = 0;
    int water = 0;
    for (std::int32_t r = 0; r < 100; ++r) {
        SCOPED_TRACE("r = " + std::to_string(r));
        const float x = berriesAfterCheck(game, seeds.at(r), left, left.position());
        EXPECT_EQ(x, r <= 70 ? 1.0f : -1.0f);
        solid += x == 1.0f ? 1 : 0;
        water += x == -1.0f ? 1 : 0;
    }
    EXPECT_EQ(solid, 71);
    EXPECT_EQ(water, 29);
}

// Where the berries go when the kind drawn has no brick: above a brick of the other kind, and
// with neither, above the brick the player left, where it will stand.
TEST(BrickSwap, WhenTheDrawnKindHasNoBrickTheBerriesStillStandAboveOne) {
    struct Case {
        const char* name;
        bool solidDrawn;
        std::array<int, 3> faces;  // Brick1..3 (x = -1, 0, 1): 1 solid, 0 water, -1 gone
        int left;                  // index of the brick the player left
        std::set<float> spots;
    };
    const std::vector<Case> cases = {
        {"solid drawn, only water", true, {0, 0, 1}, 2, {-1.0f, 0.0f}},
        {"water drawn, only solid", false, {1, 1, 1}, 0, {0.0f, 1.0f}},
        {"solid drawn, no other brick", true, {-1, -1, 1}, 2, {1.0f}},
        {"water drawn, no other brick", false, {-1, -1, 1}, 2, {1.0f}},
    };
    GameHarness game(4, kMissionModeOn, weightedMission(3));
    game.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.faces.size(); ++i) {
            GameObject& brick = *game.parts.bricks[i];
            brick.setActive(true);
            if (c.faces[i] == 1) {
                makeSolid(brick);
            } else if (c.faces[i] == 0) {
                makeWater(brick);
            } else {
                brick.setActive(false);
            }
        }
        GameObject& left = *game.parts.bricks[std::size_t(c.left)];
        std::set<float> spots;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            if ((Random(seed).range(0, 100) <= 70) != c.solidDrawn) {
                continue;
            }
            spots.insert(berriesAfterCheck(game, seed, left, left.position()));
        }
        EXPECT_EQ(spots, c.spots);
    }
}

// A bonus round leaves the row as it is: the bounces during it swap nothing, the first one
// after it swaps again.
TEST(BrickSwap, NoSwapDuringABonusRound) {
    GameHarness game(5);
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    test::showAtPlayer(game, *game.parts.bonusBag);
    std::array<Vec3, 3> start{};
    for (std::size_t i = 0; i < start.size(); ++i) {
        start[i] = game.parts.bricks[i]->position();
    }
    int inBonus = 0;
    for (int bounce = 1; bounce <= 3; ++bounce) {
        SCOPED_TRACE("bounce " + std::to_string(bounce));
        ASSERT_TRUE(game.nextBounce());
        int moving = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            moving += jumping(game, *game.parts.bricks[i]) ? 1 : 0;
        }
        if (game.ball().bonusactive) {
            ++inBonus;
            EXPECT_EQ(moving, 0);
            for (std::size_t i = 0; i < start.size(); ++i) {
                EXPECT_EQ(game.parts.bricks[i]->position(), start[i]);
            }
        } else {
            EXPECT_EQ(moving, 2);
        }
    }
    EXPECT_EQ(inBonus, 2);
    EXPECT_FALSE(game.ball().bonusactive);
}

}  // namespace
}  // namespace tw
