// Which berries are shown where after each landing, and how the magnet aura pulls them in,
// on the berry layouts of the real game scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "missions/StoredKeys.h"
#include "pickups/Coin.h"
#include "pickups/CoinHandler.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayFixtures.h"

namespace tw {
namespace {

using test::GameHarness;

int shownCount(const std::vector<GameObject*>& berries) {
    int n = 0;
    for (const GameObject* b : berries) {
        n += b->activeSelf() ? 1 : 0;
    }
    return n;
}

int jumpSounds(GameHarness& game) {
    return static_cast<int>(game.audio().oneShotCount("jump"));
}

// The x of a coin box when every berry of it is shown in one column at its own height;
// fails otherwise.
float columnX(const std::vector<GameObject*>& box, const std::vector<float>& heights) {
    EXPECT_EQ(shownCount(box), int(box.size()));
    const float x = box.front()->position().x;
    for (std::size_t i = 0; i < box.size(); ++i) {
        EXPECT_EQ(box[i]->position().x, x);
        EXPECT_FLOAT_EQ(box[i]->position().y, heights[i]);
        EXPECT_EQ(box[i]->position().z, 0.0f);
    }
    return x;
}

std::vector<float> heightsOf(const std::vector<GameObject*>& box) {
    std::vector<float> heights;
    for (const GameObject* b : box) {
        heights.push_back(b->position().y);
    }
    return heights;
}

TEST(Berries, EveryEndlessLandingOnTheNarrowRowShowsOneColumnInALane) {
    GameHarness game(13);
    Autopilot pilot;
    game.touchSource = [&](Engine& e) { pilot.beforeFrame(e); };
    const std::vector<float> heights = heightsOf(game.parts.boxBerries);
    int landings = 0;
    int sounds = jumpSounds(game);
    for (int frame = 0; frame < 60 * 12 && game.loads == 1; ++frame) {
        game.frames(1);
        const int now = jumpSounds(game);
        const bool landed = now != sounds;
        sounds = now;
        if (!landed || game.ball().leftLane != 3) {
            continue;
        }
        SCOPED_TRACE("landing " + std::to_string(landings + 1));
        const float x = columnX(game.parts.boxBerries, heights);
        EXPECT_TRUE(x == -1.0f || x == 0.0f || x == 1.0f) << x;
        EXPECT_EQ(shownCount(game.parts.boxBerries2), 0);
        EXPECT_EQ(shownCount(game.parts.bonusBerries), 0);
        ++landings;
    }
    EXPECT_GE(landings, 8);
}

struct LayoutCase {
    int left;
    int right;
    int lowest;  // first column's x
    int highest;
    bool twoColumns;
};

TEST(Berries, EndlessLayoutUsesTheLanesOfTheRow) {
    GameHarness game(3);
    game.frames(1);
    const GameSceneParts& parts = game.parts;
    const std::vector<float> heights = heightsOf(parts.boxBerries);
    const std::vector<float> heights2 = heightsOf(parts.boxBerries2);
    const std::vector<LayoutCase> cases = {
        {3, 5, -1, 1, false}, {2, 6, -2, 2, false}, {1, 7, -3, 3, false}, {0, 8, -4, 3, true}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE("lanes " + std::to_string(c.left) + ".." + std::to_string(c.right));
        game.ball().leftLane = c.left;
        game.ball().RightLane = c.right;
        std::set<float> seen;
        for (int i = 0; i < 120; ++i) {
            parts.bonusBerries[5]->setActive(true);  // a leftover of a bonus round
            parts.coinHandler->GenerateCoins();
            const float x = columnX(parts.boxBerries, heights);
            seen.insert(x);
            if (c.twoColumns) {
                EXPECT_EQ(columnX(parts.boxBerries2, heights2), x + 1.0f);
            } else {
                EXPECT_EQ(shownCount(parts.boxBerries2), 0);
            }
            EXPECT_EQ(shownCount(parts.bonusBerries), 0);
        }
        std::set<float> lanes;
        for (int x = c.lowest; x <= c.highest; ++x) {
            lanes.insert(float(x));
        }
        EXPECT_EQ(seen, lanes);
    }
    // A lane range the row never has shows nothing.
    game.ball().leftLane = 4;
    parts.coinHandler->GenerateCoins();
    EXPECT_EQ(shownCount(parts.boxBerries), 0);
}

void showEveryBerry(const GameSceneParts& parts) {
    for (const auto* list : {&parts.bonusBerries, &parts.boxBerries, &parts.boxBerries2}) {
        for (GameObject* b : *list) {
            b->setActive(true);
        }
    }
}

TEST(Berries, EndlessLayoutInMissionModeHidesEveryBerry) {
    GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(1);
    showEveryBerry(game.parts);
    game.parts.coinHandler->GenerateCoins();
    EXPECT_EQ(shownCount(game.parts.boxBerries), 0);
    EXPECT_EQ(shownCount(game.parts.boxBerries2), 0);
    EXPECT_EQ(shownCount(game.parts.bonusBerries), 0);
}

TEST(Berries, MissionLayoutStandsAboveTheChosenBrick) {
    for (int width : {3, 5, 7, 9}) {
        SCOPED_TRACE("row of " + std::to_string(width));
        MissionFields fields = test::narrowMission();
        fields.brick_start_count = width;
        fields.brick_end_count = width;
        GameHarness game(5, kMissionModeOn, fields);
        game.frames(1);
        const GameSceneParts& parts = game.parts;
        const std::vector<float> heights = heightsOf(parts.boxBerries);
        const std::vector<float> heights2 = heightsOf(parts.boxBerries2);
        std::set<float> seen;
        for (int i = 0; i < 100; ++i) {
            showEveryBerry(parts);
            parts.coinHandler->coin_script->flytoball = true;
            parts.coinHandler->GenerateCoins_Mission({2.0f, -3.5f, 0.0f});
            EXPECT_FALSE(parts.coinHandler->coin_script->flytoball);
            EXPECT_EQ(shownCount(parts.bonusBerries), 0);
            const float x = columnX(parts.boxBerries, heights);
            seen.insert(x);
            if (width == 9) {
                EXPECT_EQ(columnX(parts.boxBerries2, heights2), x + 1.0f);
            } else {
                EXPECT_EQ(x, 2.0f);
                EXPECT_EQ(shownCount(parts.boxBerries2), 0);
            }
        }
        if (width == 9) {
            EXPECT_EQ(seen, (std::set<float>{-4, -3, -2, -1, 0, 1, 2, 3}));
        }
    }
}

// The bonus-round berries stand in two rows of 18, two per lane in lane order.
int laneOfBonusBerry(std::size_t index) {
    return int(index % 18) / 2;
}

TEST(Berries, BonusRoundShowsTheBerriesOfTheOpenLanes) {
    GameHarness game(3);
    game.frames(1);
    const GameSceneParts& parts = game.parts;
    ASSERT_EQ(parts.bonusBerries.size(), 36u);
    for (int left : {0, 1, 2, 3}) {
        SCOPED_TRACE("leftLane " + std::to_string(left));
        parts.coinHandler->CoinDestroy();
        for (GameObject* b : parts.boxBerries) {
            b->setActive(true);
        }
        for (GameObject* b : parts.boxBerries2) {
            b->setActive(true);
        }
        game.ball().leftLane = left;
        game.ball().RightLane = 8 - left;
        parts.coinHandler->bonusround();
        EXPECT_EQ(shownCount(parts.boxBerries), 0);
        EXPECT_EQ(shownCount(parts.boxBerries2), 0);
        for (std::size_t i = 0; i < parts.bonusBerries.size(); ++i) {
            const int lane = laneOfBonusBerry(i);
            const bool open = left < 3 && lane >= left && lane <= 8 - left;
            EXPECT_EQ(parts.bonusBerries[i]->activeSelf(), open) << "berry " << i;
            EXPECT_EQ(std::lround(parts.bonusBerries[i]->position().x) + 4, lane);
        }
    }
    // The bonus-round layout hides only the coin boxes: berries left from the last one stay.
    game.ball().leftLane = 0;
    parts.coinHandler->bonusround();
    game.ball().leftLane = 3;
    parts.coinHandler->bonusround();
    EXPECT_EQ(shownCount(parts.bonusBerries), 36);
}

struct Flight {
    GameObject* berry = nullptr;
    Vec3 start;
    Vec3 last;
    bool flying = false;
    int steps = 0;
    bool collected = false;
};

// With the magnet aura around the player and slow motion on, the first column is pulled in:
// every frame a flying berry moves 0.3 towards the player, however slow the game runs, and a
// berry that reaches the player is counted once and put back hidden where it was laid out.
TEST(Berries, MagnetPullsBerriesInAtAFixedStepPerFrameEvenInSlowMotion) {
    GameHarness game(2);
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    test::showAtPlayer(game, *game.parts.magnetPower);
    test::showAtPlayer(game, *game.parts.slowMotionPower);
    ASSERT_TRUE(game.runUntil([&] { return game.parts.boxBerries.front()->activeSelf(); }, 120))
        << "no berries laid out";
    ASSERT_TRUE(game.parts.magnetAura->activeSelf());
    ASSERT_EQ(game.time().timeScale(), 0.5f);
    ASSERT_EQ(game.ball().Score, 0);

    std::vector<Flight> flights;
    for (GameObject* b : game.parts.boxBerries) {
        flights.push_back({b, b->position(), b->position()});
    }
    for (int frame = 0; frame < 120; ++frame) {
        game.frames(1);
        ASSERT_EQ(game.time().timeScale(), 0.5f);
        for (Flight& f : flights) {
            Coin& coin = *f.berry->getComponent<Coin>();
            const Vec3 at = f.berry->position();
            if (!f.berry->activeSelf()) {
                if (!f.collected) {
                    f.collected = true;
                    EXPECT_GT(f.steps, 0) << "collected without being pulled";
                    EXPECT_EQ(at, f.start) << "not back where it was laid out";
                    EXPECT_FALSE(coin.flytoball);
                }
                continue;
            }
            if (f.flying) {
                const float moved = length(at - f.last);
                const bool reached = at == game.parts.player->position();
                if (!reached) {
                    EXPECT_NEAR(moved, Coin::kPullPerFrame, 1e-4f);
                } else {
                    EXPECT_LE(moved, Coin::kPullPerFrame + 1e-4f);
                }
                ++f.steps;
            }
            f.flying = coin.flytoball;
            f.last = at;
        }
    }
    for (const Flight& f : flights) {
        EXPECT_TRUE(f.collected);
        EXPECT_FALSE(f.berry->activeSelf());
    }
    EXPECT_EQ(game.ball().Score, int(flights.size()));
    EXPECT_EQ(game.ball().Fish_By_Magnet_Score, int(flights.size()));
}

TEST(Berries, WithoutTheAuraABerryIsCollectedWhereItStands) {
    GameHarness game(3);
    test::keepPlayerOnSolidBricks(game);
    ASSERT_TRUE(game.runUntil([&] { return game.parts.boxBerries.front()->activeSelf(); }, 120));
    ASSERT_FALSE(game.parts.magnetAura->activeSelf());
    // The first column stands in the player's lane, so the player rises straight through it.
    ASSERT_EQ(game.parts.boxBerries.front()->position().x, game.parts.player->position().x);
    std::vector<Vec3> laidOut;
    for (const GameObject* b : game.parts.boxBerries) {
        laidOut.push_back(b->position());
    }
    for (int frame = 0; frame < 50; ++frame) {
        game.frames(1);
        for (std::size_t i = 0; i < laidOut.size(); ++i) {
            const GameObject& b = *game.parts.boxBerries[i];
            EXPECT_FALSE(b.getComponent<Coin>()->flytoball);
            EXPECT_EQ(b.position(), laidOut[i]) << "berry " << i << " moved";
        }
    }
    EXPECT_EQ(shownCount(game.parts.boxBerries), 0);
    EXPECT_EQ(game.ball().Score, int(laidOut.size()));
    EXPECT_EQ(game.ball().Fish_By_Magnet_Score, 0);
}

}  // namespace
}  // namespace tw
