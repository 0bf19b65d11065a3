// What the player's contacts do: berries and the score, the stored high score, water with and
// without the guard bubble, and the game-over path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/TextLabel.h"
#include "play/Brick.h"
#include "screens/GUIHandler.h"
#include "tests/support/PlayScenario.h"

namespace tw {
namespace {

using test::GameHarness;

// Hands the player pickups and water bricks in the full game scene, then checks its counters, the
// labels, the stored high score and the screens that follow. The score tests hold the game before
// play and collect berries one at a time, so each count is exact. The water tests let the player
// fall or bounce and wait, up to a frame limit, for the contact to show in its state. Mission
// cases share this row, three bricks wide from start to end, and copy it when they need a name or
// target of their own.
const MissionFields kNarrowMission{.brick_start_count = 3, .brick_end_count = 3};

// Returns a reference to the live label text, so what it reads changes with the next berry.
const std::string& scoreLabel(const GameHarness& game) {
    return game.ball().ScoreText->text;
}

struct ScoreCase {
    const char* what;
    int mode;
    const char* missionName;
    const char* labelWithoutMagnet;  // after one berry
    const char* labelWithMagnet;     // after two more with the aura shown
};

// The two counters come out the same in all three cases; the mode and the mission name decide only
// which of them the label shows.
TEST(PlayerScore, BerriesCountInTheScoreAndWithTheAuraAlsoInTheMagnetScore) {
    const std::vector<ScoreCase> cases = {
        {"endless shows the score", kEndlessMode, "", "1", "3"},
        {"a berry mission shows the score", kMissionModeOn, "Collect Berries", "1", "3"},
        {"a magnet mission shows berries taken by magnet", kMissionModeOn,
         "Collect Berries With Magnet", "0", "2"},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        MissionFields mission = kNarrowMission;
        mission.mission_name = c.missionName;
        mission.mission_target = 1000;  // not won on the way
        GameHarness game(3, c.mode, mission);
        test::holdBeforePlay(game);
        const auto& berries = game.parts.boxBerries;

        ASSERT_TRUE(test::collect(game, *berries[0]));
        EXPECT_EQ(game.ball().Score, 1);
        EXPECT_EQ(game.ball().Fish_By_Magnet_Score, 0);
        EXPECT_EQ(scoreLabel(game), c.labelWithoutMagnet);

        // The aura has to be up before the next two berries. The first berry was taken without it
        // and stays out of the magnet score for good.
        ASSERT_TRUE(test::collect(game, *game.parts.magnetPower));
        ASSERT_TRUE(game.parts.magnetAura->activeSelf());
        ASSERT_TRUE(test::collect(game, *berries[1]));
        ASSERT_TRUE(test::collect(game, *berries[2]));
        // Three berries, two of them under the aura; the magnet pickup itself adds nothing to the
        // score.
        EXPECT_EQ(game.ball().Score, 3);
        EXPECT_EQ(game.ball().Fish_By_Magnet_Score, 2);
        EXPECT_EQ(scoreLabel(game), c.labelWithMagnet);
    }
}

TEST(PlayerScore, EndlessHighScoreIsStoredBerryByBerryWithOneNotice) {
    GameHarness game(3);
    game.store().write(keys::kHighScore, 12);
    test::holdBeforePlay(game);
    GameObject& berry = *game.parts.boxBerries[0];
    const GameObject& notice = *game.ball().NewRecord;
    // Twelve berries only tie the stored 12, and a tie neither writes nor shows the notice; the
    // thirteenth is the first to beat it.
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(test::collect(game, berry));
        EXPECT_EQ(game.store().read(keys::kHighScore), 12);
        EXPECT_FALSE(notice.activeSelf());
    }
    // Slow motion: the notice's 1.5 s are game time, twice as long in real time.
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));

    ASSERT_TRUE(test::collect(game, berry));
    EXPECT_EQ(game.store().read(keys::kHighScore), 13);
    EXPECT_TRUE(notice.activeSelf());
    // Both clocks are read as the notice appears, because its length is checked in game time and
    // in real time.
    const double gameShown = game.time().gameTime();
    const double realShown = game.time().realTime();

    game.seconds(0.6);  // 0.3 s of game time
    ASSERT_TRUE(test::collect(game, berry));
    EXPECT_EQ(game.store().read(keys::kHighScore), 14) << "stored at once, during the notice";

    ASSERT_TRUE(game.runUntil([&] { return !notice.activeSelf(); }, 60 * 5));
    // Counted from the first record berry. Had the second one, 0.3 s later, restarted the notice,
    // this would come to about 1.8 s.
    EXPECT_NEAR(game.time().gameTime() - gameShown, 1.5, 1.0 / 60.0);
    EXPECT_NEAR(game.time().realTime() - realShown, 3.0, 1.0 / 30.0);
    EXPECT_TRUE(game.ball().newrecordshown);

    // The second berry's task ends about 0.3 s of game time after the notice closes, 0.6 s of real
    // time at half speed, so three seconds cover it.
    for (int i = 0; i < 3 * 60; ++i) {  // past the end of the second berry's notice task
        game.frames(1);
        ASSERT_FALSE(notice.activeSelf()) << "the notice came back";
    }
    // A later record is still stored at once, but the notice has had its one showing in this run.
    ASSERT_TRUE(test::collect(game, berry));
    EXPECT_EQ(game.store().read(keys::kHighScore), 15);
    game.frames(2);
    EXPECT_FALSE(notice.activeSelf());
}

TEST(PlayerScore, AMissionNeverTouchesTheHighScore) {
    GameHarness game(3, kMissionModeOn, kNarrowMission);
    game.store().write(keys::kHighScore, 2);
    test::holdBeforePlay(game);
    // Five berries pass the stored 2, which in endless mode would write a new record from the
    // third berry on.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(test::collect(game, *game.parts.boxBerries[0]));
    }
    EXPECT_EQ(game.ball().Score, 5);
    EXPECT_EQ(game.store().read(keys::kHighScore), 2);
    game.frames(2);
    EXPECT_FALSE(game.ball().NewRecord->activeSelf());
}

struct WaterCase {
    const char* what;
    int mode;
    // False keeps the game held before play, so that the water contact comes before the run has
    // started.
    bool live;
    const char* shows;  // the end screen's part that names the mode; none: the mission headline
};

TEST(PlayerWater, WaterWithoutTheGuardEndsTheRunOnTheEndScreenAndRetryPlaysAgain) {
    const std::vector<WaterCase> cases = {
        {"endless", kEndlessMode, true, "End_ScoreText_display"},
        {"mission", kMissionModeOn, true, nullptr},
        {"before the run is live", kEndlessMode, false, "End_ScoreText_display"},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game(3, c.mode, kNarrowMission);
        c.live ? game.frames(1) : test::holdBeforePlay(game);
        // The brick the player is falling onto shows water.
        game.parts.bricks[1]->getComponent<Brick>()->ChangeBrick();
        // Allows two seconds of frames for the fall.
        ASSERT_TRUE(game.runUntil([&] { return game.ball().balldead; }, 120));

        EXPECT_EQ(test::countClip(game.audio(), "death"), 1);
        // No jump sound means the player never bounced first: the water was its first contact.
        EXPECT_EQ(test::countClip(game.audio(), "jump"), 0);
        EXPECT_FALSE(game.parts.player->activeSelf());
        // The player is switched off and left at a fixed spot, not where it touched the water.
        const Vec3 at = game.parts.player->position();
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_FLOAT_EQ(at.y, 2.3f);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
        EXPECT_TRUE(game.parts.gui->mission_Finished_GUI_Panel->activeInHierarchy());
        if (c.shows != nullptr) {
            EXPECT_TRUE(game.scene().findAny(c.shows)->activeInHierarchy());
        } else {
            EXPECT_TRUE(game.parts.gui->MissionFinishText->enabled);
            // Only the wording is checked; the percentage in front of it is left open.
            EXPECT_NE(game.parts.gui->MissionFinishText->text.find("% Completed"),
                      std::string::npos);
        }

        // The retry button comes after the three-second countdown, and plays again.
        const double diedAt = game.time().realTime();
        ASSERT_TRUE(game.runUntil([&] { return game.parts.gui->Retry_Button->activeInHierarchy(); },
                                  60 * 4));
        EXPECT_NEAR(game.time().realTime() - diedAt, 3.0, 2.0 / 60.0);
        ASSERT_TRUE(test::press(game, "Retry_Button"));
        game.frames(1);
        // The harness counts the first scene load as well, so 2 means that retry loaded the scene
        // once more.
        EXPECT_EQ(game.loads, 2);
    }
}

// The brick the player stands over.
GameObject* brickUnder(const GameHarness& game) {
    const float x = game.parts.player->position().x;
    for (GameObject* b : game.parts.bricks) {
        // Bricks of the row stand one unit apart, so half a unit on either side matches at most
        // one at rest. Inactive bricks are skipped, as nothing can land on them.
        if (b->activeInHierarchy() && std::abs(b->position().x - x) < 0.5f) {
            return b;
        }
    }
    return nullptr;
}

// Two parts: a bubble already two bricks old is spent on water, then a new one is worn out on
// bricks alone. The first part leaves a used count behind, so the second also shows that a new
// bubble starts from zero.
TEST(PlayerWater, TheGuardBubbleTakesOneWaterContactAndAFreshOneLastsFiveBricks) {
    GameHarness game(5, kMissionModeOn, kNarrowMission);
    test::Pilot pilot(game);
    game.frames(1);
    TestBall& ball = game.ball();
    const GameObject& bubble = *game.parts.guardBubbleAround;

    ASSERT_TRUE(test::collect(game, *game.parts.guardPower));
    ASSERT_TRUE(ball.guardbubbleactive);
    ASSERT_TRUE(bubble.activeSelf());
    ASSERT_TRUE(test::nextBrickContact(game));
    ASSERT_TRUE(test::nextBrickContact(game));
    ASSERT_EQ(ball.bubblejump, 2);

    // On the way down, the brick underneath turns to water and the player stays over it.
    pilot.paused = true;
    // Waits until the player is falling and already low, so that the brick found next is the one
    // it lands on. The pilot is paused, or it could steer away from the water.
    ASSERT_TRUE(game.runUntil(
        [&] { return test::upSpeed(game) < 0.0f && game.parts.player->position().y < 0.0f; }));
    GameObject* under = brickUnder(game);
    ASSERT_NE(under, nullptr);
    under->getComponent<Brick>()->ChangeBrick();
    // Earlier bounces have already played this clip, so the count is taken now and compared after
    // the contact.
    const int jumps = test::countClip(game.audio(), "jump");
    // The guard switching off is the sign that the water contact has happened.
    ASSERT_TRUE(game.runUntil([&] { return !ball.guardbubbleactive; }, 120));
    EXPECT_FALSE(ball.balldead);
    EXPECT_FLOAT_EQ(test::upSpeed(game), TestBall::kBounceSpeed) << "bounced as from a brick";
    EXPECT_FALSE(bubble.activeSelf());
    EXPECT_EQ(ball.bubblejump, 0);
    EXPECT_EQ(test::countClip(game.audio(), "jump"), jumps) << "no brick sound";
    EXPECT_EQ(test::countClip(game.audio(), "death"), 0);
    EXPECT_FALSE(game.parts.swapTrigger->activeSelf()) << "the water bounce is not counted";
    // With the bubble gone, coming down on water again would end the run, so the brick is made
    // solid before the pilot takes over.
    under->getComponent<Brick>()->Bonus_Round_Brick();  // somewhere to land again
    pilot.paused = false;

    ASSERT_TRUE(test::nextBrickContact(game));
    ASSERT_TRUE(test::collect(game, *game.parts.guardPower));
    // Contacts 1 to 4 raise the count and keep the bubble; the fifth removes it and sets the count
    // back to 0.
    for (int contact = 1; contact <= 4; ++contact) {
        ASSERT_TRUE(test::nextBrickContact(game));
        EXPECT_TRUE(bubble.activeSelf()) << "gone after " << contact << " brick contacts";
        EXPECT_EQ(ball.bubblejump, contact);
    }
    ASSERT_TRUE(test::nextBrickContact(game));
    game.frames(1);  // the expiry waits a frame when a tap ended the contact frame's tick
    EXPECT_FALSE(bubble.activeSelf());
    EXPECT_FALSE(ball.guardbubbleactive);
    EXPECT_EQ(ball.bubblejump, 0);
    EXPECT_FALSE(ball.balldead);
}

}  // namespace
}  // namespace tw
