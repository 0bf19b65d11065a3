// Letters of a word mission: where a letter is placed, how collecting ticks the word panel,
// decoys, and the word complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/Alphabet_Spawner.h"
#include "missions/StoredKeys.h"
#include "platform/TextLabel.h"
#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

MissionFields wordMission(const char* word, bool onlyTrue = true) {
    MissionFields m = test::narrowMission();
    m.mission_name = "Collect Alphabets";
    m.mission_word_to_collect = word;
    m.mission_completion_only_true_alphabets = onlyTrue;
    m.mission_letters_spawn_prob = {100};
    m.mission_letters_spawn_distance = {2};
    return m;
}

// Shows the letter at the player with this text, as a spawn that chose it would.
void offer(GameHarness& game, char letter) {
    Alphabet_Spawner& s = *game.parts.letters;
    s.Alphabet_To_Print->text = std::string(1, letter);
    test::showAtPlayer(game, *s.Alphabet);
}

TEST(Letters, TwoOsOfBookTickTheSecondAndThirdSlotsAndTheWordWins) {
    GameHarness game(3, kMissionModeOn, wordMission("BOOK"));
    test::holdBeforePlay(game);
    Alphabet_Spawner& s = *game.parts.letters;
    ASSERT_EQ(s.Word_to_Collect[0]->text, "B");
    EXPECT_TRUE(s.Alphabet_Background_Image[3]->enabled);
    EXPECT_FALSE(s.Alphabet_Background_Image[4]->enabled) << "only the word's places";

    for (const char letter : {'O', 'O'}) {
        offer(game, letter);
        game.frames(2);
    }
    EXPECT_FALSE(s.Tick_Image[0]->enabled);
    EXPECT_TRUE(s.Tick_Image[1]->enabled);
    EXPECT_TRUE(s.Tick_Image[2]->enabled);
    EXPECT_EQ(s.Alphabet_Background_Image[1]->sprite, "ui_word_slot_done");
    EXPECT_EQ(game.parts.gameManager->no_of_letters_collected, 2);

    offer(game, 'Z');  // a decoy: collected, nothing else
    game.frames(2);
    EXPECT_FALSE(s.Alphabet->activeSelf());
    EXPECT_EQ(s.word_collected_count, 2);

    for (const char letter : {'K', 'B'}) {
        offer(game, letter);
        game.frames(2);
    }
    EXPECT_TRUE(s.mission_completed);
    EXPECT_TRUE(game.parts.gameManager->current_mission_completed) << "won in the next check";
}

TEST(Letters, ALongWordShowsEightLettersAndIsStillWonWithAllOfThem) {
    GameHarness game(3, kMissionModeOn, wordMission("ABCDEFGHIJ"));
    test::holdBeforePlay(game);
    Alphabet_Spawner& s = *game.parts.letters;
    EXPECT_EQ(s.Word_to_Collect[7]->text, "H");
    for (const char letter : std::string("ABCDEFGHIJ")) {
        offer(game, letter);
        game.frames(2);
    }
    EXPECT_TRUE(s.mission_completed);
    // A spawn once nothing is left to collect shows a letter all the same.
    s.Spawn_Alphabet();
    EXPECT_EQ(s.Alphabet_To_Print->text.size(), 1u);
}

TEST(Letters, PlacementByTheRowWidthAndTheDrawnDistance) {
    struct Case {
        int leftLane;
        float playerX;
        int distance;
        float x;
    };
    const Case cases[] = {
        {3, 0.0f, 2, 1.0f},  {3, 1.0f, 2, 0.0f},  {0, 3.0f, 2, 1.0f},  {0, 3.0f, 9, -4.0f},
        {0, -1.0f, 9, 4.0f}, {1, -2.0f, 2, 0.0f}, {2, 1.0f, 5, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left lane " << c.leftLane << ", player x " << c.playerX
                                        << ", distance " << c.distance);
        MissionFields m = wordMission("CAT");
        m.mission_letters_spawn_distance = {c.distance};
        GameHarness game(3, kMissionModeOn, m);
        test::holdBeforePlay(game);
        game.ball().leftLane = c.leftLane;
        game.parts.player->setPosition({c.playerX, 1.0f, 0.0f});
        game.parts.letters->Spawn_Alphabet();
        const Vec3 at = game.parts.letters->Alphabet->position();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, 2.0f);
        EXPECT_TRUE(game.parts.letters->Alphabet->activeSelf());
    }
}

TEST(Letters, AboutOneSpawnInThreeIsADecoyUnlessOnlyWordLettersAreOffered) {
    for (const bool onlyTrue : {true, false}) {
        GameHarness game(9, kMissionModeOn, wordMission("Q", onlyTrue));
        test::holdBeforePlay(game);
        int decoys = 0;
        constexpr int kSpawns = 600;
        for (int i = 0; i < kSpawns; ++i) {
            game.parts.letters->Display_Alphabet_OnScreen();
            decoys += game.parts.letters->Alphabet_To_Print->text != "Q";
        }
        if (onlyTrue) {
            EXPECT_EQ(decoys, 0);
        } else {
            // A third of the draws pick from A to Z, which holds the Q once in 26.
            EXPECT_NEAR(double(decoys) / kSpawns, (1.0 / 3.0) * (25.0 / 26.0), 0.05);
        }
    }
}

TEST(Letters, EveryFourthBounceOfAWordMissionPlacesALetter) {
    GameHarness game(3, kMissionModeOn, wordMission("CAT"));
    Alphabet_Spawner& s = *game.parts.letters;
    game.frames(1);
    EXPECT_FALSE(s.Alphabet->activeSelf()) << "hidden until the first spawn";
    test::keepPlayerOnSolidBricks(game);
    for (int bounce = 1; bounce <= 4; ++bounce) {
        ASSERT_TRUE(game.nextBounce());
        EXPECT_EQ(s.Alphabet->activeSelf(), bounce == 4) << "bounce " << bounce;
    }
}

}  // namespace
}  // namespace tw
