// The two owls of the real game scene: their lane steps at each bounce, the attack decision,
// the warning, dive and rise, what their triggers end, and how they come back on a continue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "platform/Body2D.h"
#include "scenes/SceneKit.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

constexpr float kFrame = GameHarness::kFrame;

// One owl of the scene seen through the operations both owls share.
struct OwlRig {
    const char* name;
    GameObject* owl;
    GameObject* signal;
    Component* script;
    std::function<void()> create;
    std::function<void()> laneStep;
    std::function<Task()> capture;
    std::function<void()> replay;
    const bool* capturetry;
    const bool* attackSig;

    // An attack attempt started the way the player's landing starts it.
    void attempt() const { script->startTask(capture()); }
    bool attacking() const { return *capturetry; }
};

OwlRig owlOne(const GameSceneParts& p) {
    Owl1* s = p.owl1Script;
    return {"owl 1",
            p.owl1,
            p.attackSignal1,
            s,
            [s] { s->createowl1(); },
            [s] { s->changeowl1lane(); },
            [s] { return s->OwlCapture(); },
            [s] { s->replaysettings(); },
            &s->capturetry,
            &s->attack_Sig};
}

OwlRig owlTwo(const GameSceneParts& p) {
    Owl2* s = p.owl2Script;
    return {"owl 2",
            p.owl2,
            p.attackSignal2,
            s,
            [s] { s->createowl2(); },
            [s] { s->changeowl2lane(); },
            [s] { return s->OwlCapture(); },
            [s] { s->replaysettings(); },
            &s->capturetry,
            &s->attack_Sig};
}

using RigOf = OwlRig (*)(const GameSceneParts&);

MissionFields owlMission(std::vector<std::int32_t> window, int width = 3) {
    MissionFields m = test::narrowMission();
    m.brick_start_count = width;
    m.brick_end_count = width;
    m.mission_owl1_attack_prob = window;
    m.mission_owl2_attack_prob = window;
    return m;
}

// Lets the owl's start-hook move finish, then puts it over lane x and brings it into play,
// as the run controller does at its arrival bounce.
void bringIn(GameHarness& game, const OwlRig& rig, float x) {
    if (game.time().frameCount() < 8) {
        game.frames(8);
    }
    rig.owl->setPosition({x, field::kOwlHoverY, 0.0f});
    rig.create();
}

// The owl's x at the end of the frame before each of the next `bounces` bounces; `everyFrame`
// runs after each frame with the bounce count and the game time of the last bounce.
std::vector<float> xBeforeBounces(GameHarness& game, const GameObject& owl, int bounces,
                                  const std::function<void(int, double)>& everyFrame = {}) {
    std::vector<float> xs;
    float previous = owl.position().x;
    int last = game.ball().brickBounce;
    double bouncedAt = game.time().gameTime();
    for (int frame = 0; int(xs.size()) < bounces && frame < 60 * 20; ++frame) {
        game.frames(1);
        if (game.ball().brickBounce != last) {
            last = game.ball().brickBounce;
            bouncedAt = game.time().gameTime();
            xs.push_back(previous);
        }
        if (everyFrame) {
            everyFrame(last, bouncedAt);
        }
        previous = owl.position().x;
    }
    return xs;
}

TEST(Owls, OwlOnePatrolsThreeLanesOneStepPerBounce) {
    GameHarness game(7, kMissionModeOn, owlMission({0, 0}));
    test::keepPlayerOnSolidBricks(game);
    const OwlRig rig = owlOne(game.parts);
    bringIn(game, rig, 1.0f);
    bool poked = false;
    std::vector<double> moveTimes;
    float from = 1.0f;
    const std::vector<float> xs = xBeforeBounces(game, *rig.owl, 7, [&](int n, double at) {
        const float x = rig.owl->position().x;
        EXPECT_FLOAT_EQ(rig.owl->position().y, field::kOwlHoverY);
        // A lane step while the owl is still between two points leaves it on its way.
        if (n == 2 && !poked && game.time().gameTime() - at > 0.2) {
            rig.laneStep();
            poked = true;
        }
        if (n > 0 && x != from && x == std::round(x)) {
            moveTimes.push_back(game.time().gameTime() - at);
            from = x;
        }
    });
    EXPECT_EQ(xs, (std::vector<float>{1, 0, 2, 1, 0, 2, 1}));
    EXPECT_TRUE(poked);
    ASSERT_FALSE(moveTimes.empty());
    for (double t : moveTimes) {
        EXPECT_NEAR(t, 0.5, 1.5 * kFrame);
    }
}

TEST(Owls, OwlTwoFollowsThePlayerOneLanePerBounce) {
    GameHarness game(7, kMissionModeOn, owlMission({0, 0}, 5));
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    game.tapRight();
    game.frames(2);
    game.tapRight();
    game.frames(5);
    ASSERT_EQ(game.parts.player->position().x, 2.0f);
    const OwlRig rig = owlTwo(game.parts);
    bringIn(game, rig, -1.0f);
    const std::vector<float> xs = xBeforeBounces(
        game, *rig.owl, 6, [&](int, double) { EXPECT_EQ(game.parts.player->position().x, 2.0f); });
    EXPECT_EQ(xs, (std::vector<float>{-1, 0, 1, 2, 2, 2}));
}

struct DecisionCase {
    const char* name;
    int mode;
    std::vector<std::int32_t> window;
    int attempts;
    double lowest;  // share of attempts that start an attack
    double highest;
};

// Attempts are made one at a time, each once the last attack is over, on an owl away from
// the player's lane.
TEST(Owls, AttackDecision) {
    const std::vector<DecisionCase> cases = {
        {"endless: two in ten", kEndlessMode, {}, 250, 0.13, 0.27},
        {"mission window [1, 100]: always", kMissionModeOn, {1, 100}, 20, 1.0, 1.0},
        {"mission window [0, 0]: never", kMissionModeOn, {0, 0}, 200, 0.0, 0.0},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game(11, c.mode, owlMission(c.window));
        test::keepPlayerOnSolidBricks(game);
        const OwlRig rig = owlOne(game.parts);
        bringIn(game, rig, -2.0f);
        int attacks = 0;
        for (int i = 0; i < c.attempts; ++i) {
            ASSERT_TRUE(game.runUntil([&] { return !rig.attacking(); }, 200));
            rig.attempt();
            attacks += rig.attacking() ? 1 : 0;
        }
        EXPECT_EQ(game.loads, 1);
        EXPECT_GE(attacks, c.lowest * c.attempts);
        EXPECT_LE(attacks, c.highest * c.attempts);
    }
}

struct TimelineCase {
    RigOf rig;
    int mode;
    double dive;
};

int attackSounds(GameHarness& game) {
    int n = 0;
    for (const auto& played : game.audio().oneShots()) {
        if (played.clip == "owlAttack") {
            EXPECT_FLOAT_EQ(played.volumeScale, 1.5f);
            ++n;
        }
    }
    return n;
}

// The warning marks the owl's lane for 0.7 s, then the owl dives to -3 and rises back to 6.
// Further attempts while it is on its way (the player's landings, and one made on purpose)
// start nothing.
TEST(Owls, WarningThenDiveThenRise) {
    const std::vector<TimelineCase> cases = {
        {owlOne, kEndlessMode, 0.6},
        {owlOne, kMissionModeOn, 0.4},
        {owlTwo, kEndlessMode, 0.4},
        {owlTwo, kMissionModeOn, 0.4},
    };
    for (const TimelineCase& c : cases) {
        GameHarness game(12, c.mode, owlMission({1, 100}));
        const OwlRig rig = c.rig(game.parts);
        SCOPED_TRACE(std::string(rig.name) +
                     (c.mode == kMissionModeOn ? ", mission" : ", endless"));
        test::keepPlayerOnSolidBricks(game);
        bringIn(game, rig, -2.0f);
        for (int i = 0; i < 200 && !rig.attacking(); ++i) {
            rig.attempt();
        }
        ASSERT_TRUE(rig.attacking());
        const double t0 = game.time().gameTime();
        const int soundsBefore = attackSounds(game);
        bool pokedAgain = false;
        double reachedBottom = -1.0;
        double backUp = -1.0;
        double over = -1.0;
        while (over < 0.0 && game.time().gameTime() - t0 < 3.0) {
            game.frames(1);
            const double e = game.time().gameTime() - t0;
            if (!pokedAgain && e > 0.3) {
                rig.attempt();
                pokedAgain = true;
            }
            const Vec3 owl = rig.owl->position();
            if (e < 0.7 - 0.5 * kFrame) {
                EXPECT_TRUE(rig.signal->activeSelf()) << "at " << e;
                EXPECT_EQ(rig.signal->position().x, owl.x);
                EXPECT_FLOAT_EQ(rig.signal->position().y, field::kAttackSignalY);
                EXPECT_FLOAT_EQ(owl.y, field::kOwlHoverY);
            } else if (e > 0.7 + 1.5 * kFrame) {
                EXPECT_FALSE(rig.signal->activeSelf()) << "at " << e;
            }
            EXPECT_EQ(owl.x, -2.0f);
            if (reachedBottom < 0.0 && owl.y == -3.0f) {
                reachedBottom = e;
            }
            if (reachedBottom >= 0.0 && backUp < 0.0 && owl.y == field::kOwlHoverY) {
                backUp = e;
            }
            if (!rig.attacking()) {
                over = e;
            }
        }
        EXPECT_NEAR(reachedBottom, 0.7 + c.dive, 2 * kFrame);
        EXPECT_NEAR(backUp, 0.7 + c.dive + 0.2, 2 * kFrame);
        EXPECT_NEAR(over, 0.7 + c.dive + 0.2, 2 * kFrame);
        EXPECT_EQ(attackSounds(game) - soundsBefore, 1);
        EXPECT_FALSE(game.ball().balldead);
    }
}

// A dive into the player's lane ends the run; a dive into the next lane, where the owl only
// meets the magnet aura around the player, does not.
TEST(Owls, ADiveEndsTheRunOnlyWhenItMeetsThePlayer) {
    struct Case {
        RigOf rig;
        float owlX;
        bool aura;
        bool ends;
    };
    const std::vector<Case> cases = {
        {owlOne, 0.0f, false, true},
        {owlTwo, 0.0f, false, true},
        {owlOne, 1.0f, true, false},
        {owlTwo, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        GameHarness game(12, kMissionModeOn, owlMission({1, 100}));
        const OwlRig rig = c.rig(game.parts);
        SCOPED_TRACE(std::string(rig.name) + (c.ends ? " in the player's lane" : " next to it"));
        test::keepPlayerOnSolidBricks(game);
        game.frames(1);
        if (c.aura) {
            test::showAtPlayer(game, *game.parts.magnetPower);
        }
        bringIn(game, rig, c.owlX);
        ASSERT_EQ(game.parts.magnetAura->activeSelf(), c.aura);
        rig.attempt();
        ASSERT_TRUE(rig.attacking());
        bool metAura = false;
        while (rig.attacking() && !game.ball().balldead) {
            game.frames(1);
            // The owl's box against the aura's circle (radius 1.2) around the player.
            const float dy = std::fabs(rig.owl->position().y - game.parts.player->position().y);
            metAura = metAura || (c.aura && dy < 1.0f);
        }
        EXPECT_EQ(game.ball().balldead, c.ends);
        EXPECT_EQ(game.parts.player->activeSelf(), !c.ends);
        if (c.aura) {
            EXPECT_TRUE(metAura) << "the dive never reached the aura";
        }
    }
}

// Owl 1 reacts to the object named "TestBall", owl 2 to a collider tagged "TestBall".
TEST(Owls, WhatEachOwlsTriggerCountsAsThePlayer) {
    struct Case {
        RigOf rig;
        const char* name;
        const char* tag;
        bool ends;
    };
    const std::vector<Case> cases = {
        {owlOne, "TestBall", "Untagged", true},
        {owlOne, "Visitor", "TestBall", false},
        {owlTwo, "TestBall", "Untagged", false},
        {owlTwo, "Visitor", "TestBall", true},
    };
    for (const Case& c : cases) {
        GameHarness game(12, kMissionModeOn, owlMission({0, 0}));
        const OwlRig rig = c.rig(game.parts);
        SCOPED_TRACE(std::string(rig.name) + " meets " + c.name + " tagged " + c.tag);
        test::keepPlayerOnSolidBricks(game);
        bringIn(game, rig, -2.0f);
        GameObject& visitor = game.scene().createObject(c.name, c.tag);
        visitor.setPosition(rig.owl->position());
        kit::sensingTrigger(visitor, kit::circle(0.3f));
        game.frames(5);
        EXPECT_EQ(game.ball().balldead, c.ends);
    }
}

TEST(Owls, DuringABonusRoundOwlsKeepTheirLanesAndDoNotAttack) {
    GameHarness game(12, kMissionModeOn, owlMission({1, 100}));
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    test::showAtPlayer(game, *game.parts.bonusBag);
    const OwlRig rig = owlOne(game.parts);
    bringIn(game, rig, 2.0f);
    ASSERT_TRUE(game.runUntil([&] { return game.ball().bonusactive; }, 10));
    int bouncesInBonus = 0;
    int last = game.ball().brickBounce;
    while (game.ball().bonusactive) {
        game.frames(1);
        EXPECT_FALSE(rig.attacking());
        EXPECT_EQ(rig.owl->position().x, 2.0f);
        if (game.ball().brickBounce != last) {
            last = game.ball().brickBounce;
            bouncesInBonus += game.ball().bonusactive ? 1 : 0;
        }
    }
    EXPECT_EQ(bouncesInBonus, 2);
    // The first landing after the round attacks again.
    EXPECT_TRUE(game.runUntil([&] { return rig.attacking(); }, 90));
}

// The end of a run hides the owls and their signals; a continue shows each owl again. An owl
// caught in the middle of an attack comes back hovering and ready to attack again.
TEST(Owls, AContinueBringsTheOwlBackReady) {
    struct Case {
        const char* name;
        double hiddenAfter;  // seconds into an attack; < 0: no attack
    };
    const std::vector<Case> cases = {
        {"patrolling", -1.0}, {"during the warning", 0.3}, {"in the dive", 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game(12, kMissionModeOn, owlMission({1, 100}));
        game.frames(1);
        // The run is not live, so the player's landings start no attack of their own: every
        // attack here is one the test starts.
        game.ball().moveable = false;
        const std::vector<OwlRig> rigs{owlOne(game.parts), owlTwo(game.parts)};
        game.frames(8);
        float x = -2.0f;
        for (const OwlRig& rig : rigs) {
            bringIn(game, rig, x);
            x = 2.0f;
            if (c.hiddenAfter >= 0.0) {
                rig.attempt();
                ASSERT_TRUE(rig.attacking());
            }
        }
        game.seconds(std::max(0.0, c.hiddenAfter));
        for (const OwlRig& rig : rigs) {
            rig.owl->setActive(false);
            rig.signal->setActive(false);
        }
        game.frames(3);
        for (const OwlRig& rig : rigs) {
            SCOPED_TRACE(rig.name);
            rig.replay();
            EXPECT_TRUE(rig.owl->activeSelf());
            EXPECT_FALSE(rig.signal->activeSelf());
        }
        game.frames(1);
        for (const OwlRig& rig : rigs) {
            EXPECT_FALSE(rig.signal->activeSelf()) << rig.name;
        }
        game.seconds(0.3);
        for (const OwlRig& rig : rigs) {
            SCOPED_TRACE(rig.name);
            EXPECT_FALSE(rig.signal->activeSelf());
            EXPECT_FLOAT_EQ(rig.owl->position().y, field::kOwlHoverY);
            EXPECT_FALSE(rig.attacking());
            rig.attempt();
            EXPECT_TRUE(rig.attacking()) << "cannot attack any more";
        }
    }
}

TEST(Owls, DestroyHidesTheOwlAndOwlTwoStopsItsArrivalSound) {
    GameHarness game(12);
    game.frames(8);
    game.parts.owl2Script->createowl2();
    EXPECT_EQ(game.audio().sourceClip(0), "owlArrival");
    game.parts.owl1Script->createowl1();
    game.parts.owl1Script->Owl1_Destroy();
    EXPECT_FALSE(game.parts.owl1->activeSelf());
    EXPECT_EQ(game.audio().sourceClip(0), "owlArrival");
    game.parts.owl2Script->Owl2_Destroy();
    EXPECT_FALSE(game.parts.owl2->activeSelf());
    EXPECT_EQ(game.audio().sourceClip(0), "");
}

}  // namespace
}  // namespace tw
