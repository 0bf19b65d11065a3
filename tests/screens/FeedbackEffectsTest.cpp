// What a player sees when something happens: each effect shows where it should, ends within
// its time, and traces its start and length. Drawing only: the run goes on as without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "missions/Alphabet_Spawner.h"
#include "platform/TextLabel.h"
#include "screens/FeedbackEffects.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

// What the screen draws now, as sprite names and texts.
std::vector<std::string> drawn(GameHarness& game) {
    std::vector<UiDraw> draws;
    game.scene().collectUi(draws);
    std::vector<std::string> names;
    for (const UiDraw& d : draws) {
        if (d.kind == UiDraw::Kind::Sprite && d.color.a > 0) {
            names.emplace_back(d.sprite);
        } else if (d.kind == UiDraw::Kind::Text && d.text.color.a > 0) {
            names.emplace_back(d.text.text);
        }
    }
    return names;
}

bool draws(GameHarness& game, const std::string& what) {
    const auto names = drawn(game);
    return std::find(names.begin(), names.end(), what) != names.end();
}

struct EffectCase {
    const char* what;
    std::function<void(GameHarness&)> cause;
    const char* shows;  // a sprite or text that appears
    const char* traced;
    float seconds;
};

TEST(FeedbackEffects, EachShowsEndsInItsTimeAndTracesItsStartAndLength) {
    const std::vector<EffectCase> cases = {
        {"a berry", [](GameHarness& g) { ASSERT_TRUE(test::collect(g, *g.parts.boxBerries[0])); },
         "+1", "berry", FeedbackEffects::kBerrySeconds},
        {"slow motion",
         [](GameHarness& g) { ASSERT_TRUE(test::collect(g, *g.parts.slowMotionPower)); },
         "collect_effect", "power-up", FeedbackEffects::kBurstSeconds},
        {"a fall into the water", [](GameHarness& g) { ASSERT_TRUE(test::dieInWater(g)); },
         "fx_splash", "splash", FeedbackEffects::kDeathSeconds},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Before the game: the scene's teardown may still trace (a slow motion ending).
        std::vector<nlohmann::json> lines;
        GameHarness game(3, kMissionModeOn, test::narrowMission());
        game.engine().trace().watch(
            [&lines](std::string_view line) { lines.push_back(nlohmann::json::parse(line)); });
        game.frames(5);
        c.cause(game);
        const long long started = game.time().frameCount();
        game.frames(1);
        EXPECT_TRUE(draws(game, c.shows)) << "shows at once";
        game.frames(int(c.seconds * 60.0f) + 2);
        EXPECT_FALSE(draws(game, c.shows)) << "gone after " << c.seconds << " s";
        int traced = 0;
        for (const nlohmann::json& j : lines) {
            if (j["event"] == "effect" && j["name"] == c.traced) {
                ++traced;
                EXPECT_NEAR(j["seconds"].get<double>(), c.seconds, 1e-6);
                EXPECT_LE(j["frame"].get<long long>(), started);
            }
        }
        EXPECT_GE(traced, 1);
    }
}

TEST(FeedbackEffects, APowerUpShowsItsBadgeWithTheTimeLeftAndTheCounterBumps) {
    GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(5);
    ASSERT_TRUE(test::collect(game, *game.parts.slowMotionPower));
    game.frames(2);
    EXPECT_TRUE(draws(game, "7 s"));
    game.seconds(2.0);
    EXPECT_TRUE(draws(game, "5 s")) << "counts down in real time, slow motion or not";

    const TextLabel& score = *game.scene().findAny("ScoreText")->getComponent<TextLabel>();
    const int size = score.pixelSize;
    ASSERT_TRUE(test::collect(game, *game.parts.boxBerries[0]));
    game.frames(6);
    EXPECT_GT(score.pixelSize, size) << "bumps";
    game.frames(12);
    EXPECT_EQ(score.pixelSize, size) << "and settles";
}

// A letter that is not in the word says so where it was taken; one of the word flies to its
// slot.
TEST(FeedbackEffects, ADecoyLetterSaysItIsNotInTheWord) {
    MissionFields mission = test::narrowMission();
    mission.mission_name = "Collect Alphabets";
    mission.mission_word_to_collect = "SUN";
    test::GameHarness game(3, kMissionModeOn, mission);
    game.frames(5);
    Alphabet_Spawner& letter = *game.parts.letters;
    letter.Alphabet_To_Print->text = "Q";
    letter.gameObject().setActive(true);
    game.frames(1);
    ASSERT_TRUE(test::collect(game, letter.gameObject()));
    game.frames(1);
    EXPECT_TRUE(draws(game, "Q is not in the word"));
    game.seconds(FeedbackEffects::kDecoySeconds + 0.1);
    EXPECT_FALSE(draws(game, "Q is not in the word"));

    letter.Alphabet_To_Print->text = "U";
    letter.gameObject().setActive(true);
    game.frames(1);
    ASSERT_TRUE(test::collect(game, letter.gameObject()));
    game.frames(1);
    EXPECT_TRUE(draws(game, "U")) << "flies to its slot";
    EXPECT_FALSE(draws(game, "U is not in the word"));
}

}  // namespace
}  // namespace tw
