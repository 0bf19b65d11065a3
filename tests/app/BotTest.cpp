// The bot plays from what the screen shows: its sight is checked against the scene, its
// decisions come from sights alone, after its reaction delay, and it plays better the more
// skilled it is, the same way for the same seed.
#include "app/Bot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/SimulateCommand.h"
#include "missions/StoredKeys.h"
#include "play/Brick.h"
#include "scenes/GameScene.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayFixtures.h"

namespace tw {
namespace {

using Face = BotSight::Face;

int laneOf(const GameObject& o) {
    return int(std::lround(o.position().x)) + 4;
}

// Every drawn brick's face, where it is drawn, and the bird's lane, as the scene has them.
void expectSightMatchesScene(const BotSight& sight, test::GameHarness& game) {
    std::array<Face, 9> expected{};
    for (const GameObject* brick : game.parts.bricks) {
        if (brick->activeInHierarchy()) {
            expected[std::size_t(laneOf(*brick))] =
                brick->child(0)->activeInHierarchy() ? Face::Solid : Face::Water;
        }
    }
    EXPECT_EQ(sight.faces, expected);
    EXPECT_TRUE(sight.birdShown);
    EXPECT_EQ(sight.birdLane, laneOf(*game.parts.player));
}

TEST(BotEyes, SeeTheRowAndTheBirdAsDrawnAndNothingHidden) {
    test::GameHarness game(4, kMissionModeOn, test::narrowMission());
    game.frames(30);
    BotEyes eyes;
    const BotSight before = eyes.look(game.engine());
    expectSightMatchesScene(before, game);
    EXPECT_TRUE(before.buttons.empty()) << "the introduction page was played";

    // A face turned over shows in the next look.
    GameObject* brick = nullptr;
    for (GameObject* b : game.parts.bricks) {
        if (b->activeInHierarchy()) {
            brick = b;
            break;
        }
    }
    ASSERT_NE(brick, nullptr);
    Brick& face = *brick->getComponent<Brick>();
    brick->child(0)->activeInHierarchy() ? face.ChangeBrick() : face.Bonus_Round_Brick();
    const BotSight turned = eyes.look(game.engine());
    expectSightMatchesScene(turned, game);
    EXPECT_NE(turned.faces, before.faces);

    // Fields a player cannot see change nothing in the sight: the lane the player component
    // thinks it is in, the lanes it may move to.
    TestBall& ball = game.ball();
    ball.m_CurrentLane = 0;
    ball.leftLane = 0;
    ball.RightLane = 8;
    EXPECT_EQ(eyes.look(game.engine()), turned);
}

TEST(BotEyes, SeeTheIntroductionPageButton) {
    test::GameHarness game(4, kMissionModeOn, test::narrowMission(), false);
    game.frames(60);
    const BotSight sight = BotEyes{}.look(game.engine());
    ASSERT_FALSE(sight.buttons.empty());
    const GameObject* button = game.scene().findAny(sight.buttons.front().name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy());
}

// A row with one solid brick, at `solid`, and the bird in lane 4.
BotSight rowWithSolidAt(long long frame, int solid) {
    BotSight s;
    s.frame = frame;
    s.birdShown = true;
    s.birdLane = 4;
    for (int lane = 3; lane <= 5; ++lane) {
        s.faces[std::size_t(lane)] = lane == solid ? Face::Solid : Face::Water;
    }
    return s;
}

// The frame of the first tap on a row whose only solid brick is left of the bird, or -1.
long long firstTap(BotBrain& brain, long long within, int solid = 3) {
    for (long long frame = 0; frame < within; ++frame) {
        const auto touches = brain.decide(rowWithSolidAt(frame, solid), 540, 960);
        if (!touches.empty()) {
            EXPECT_TRUE(touches.front().down);
            EXPECT_LT(touches.front().at.x, 270.0f) << "a tap on the left half";
            return frame;
        }
    }
    return -1;
}

// The first tap comes a choice reaction and a touch after the row is drawn: never sooner
// than a person can, and in the middle about their sum, the better players sooner.
TEST(BotBrain, TapsTowardsTheSolidBrickAReactionAndATouchLater) {
    double previous = 1e9;
    for (const char* name : {"new", "casual", "skilled"}) {
        SCOPED_TRACE(name);
        // Judging every brick right, so that only the times count.
        PlayerProfile player = *findPlayerProfile(name);
        player.misjudge = 0;
        std::vector<double> ms;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            BotBrain brain(seed, player);
            const long long frame = firstTap(brain, 200);
            ASSERT_GE(frame, 0) << "seed " << seed << " never tapped";
            ms.push_back(double(frame) * 1000.0 / 60.0);
            EXPECT_EQ(brain.taps(), 1);
        }
        std::sort(ms.begin(), ms.end());
        EXPECT_GE(ms.front(), 100.0 + player.touchMedian * 0.4) << "faster than a person";
        const double median = ms[ms.size() / 2];
        const double expected = player.choice.mu + player.choice.tau * 0.7 + player.touchMedian;
        EXPECT_NEAR(median, expected, expected * 0.1);
        EXPECT_LT(median, previous);
        previous = median;
    }
}

// A misjudged brick is a moment's mistake: it is looked at again a reaction later, so even a
// player who misjudges every changed brick moves to the solid one within the bounce, later
// than one who judges it right.
TEST(BotBrain, LooksAgainAtAMisjudgedBrickBeforeTheLanding) {
    constexpr long long kBounceFrames = 64;  // one bounce, from take-off to landing
    PlayerProfile always = *findPlayerProfile("skilled");
    always.misjudge = 1.0;
    always.lapse = 0.0;
    PlayerProfile never = always;
    never.misjudge = 0.0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        BotBrain wrong(seed, always);
        BotBrain right(seed, never);
        const long long late = firstTap(wrong, kBounceFrames);
        const long long soon = firstTap(right, kBounceFrames);
        EXPECT_GE(late, 0) << "seed " << seed << " stayed over the water";
        EXPECT_GT(late, soon) << "seed " << seed;
    }
}

TEST(BotBrain, PressesAButtonOnceItHasSeenItAWhileAndLiftsTheFinger) {
    BotBrain brain(1, casualPlayer());
    BotSight s;
    s.buttons.push_back({"Retry_Button", {200, 700}});
    std::vector<BotTouch> touches;
    int frame = 0;
    for (; touches.empty() && frame < 100; ++frame) {
        s.frame = frame;
        touches = brain.decide(s, 540, 960);
    }
    // A simple reaction and a touch: a quarter to two thirds of a second.
    EXPECT_GE(frame, 15);
    EXPECT_LE(frame, 40);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_TRUE(touches.front().down);
    EXPECT_EQ(touches.front().at, (Vec2{200, 700}));
    s.frame = frame;
    touches = brain.decide(s, 540, 960);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_FALSE(touches.front().down) << "up again in the next frame";
}

TEST(Bot, PlaysTheSameRunForTheSameSeed) {
    const RunOutcome first = simulateRun(kSourceMissionCatalogue, 1, casualPlayer(), 7, 20);
    EXPECT_EQ(simulateRun(kSourceMissionCatalogue, 1, casualPlayer(), 7, 20), first);
    EXPECT_GT(first.bounces, 0);
}

TEST(Bot, WinsTheFirstLevelMoreOftenWithMoreSkill) {
    auto wins = [](double skill) {
        int n = 0;
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            n += simulateRun(kSourceMissionCatalogue, 1, profileForSkill(skill), seed, 20).won ? 1
                                                                                               : 0;
        }
        return n;
    };
    const int clumsy = wins(0.0);
    const int skilled = wins(1.0);
    EXPECT_GT(skilled, clumsy);
}

}  // namespace
}  // namespace tw
