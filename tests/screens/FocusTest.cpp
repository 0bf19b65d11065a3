// A window put away in the middle of a run: the run pauses as with the pause button and the
// sound holds; coming back leaves the pause panel up. The menu does not pause.
#include <gtest/gtest.h>

#include <string>

#include "platform/InputScript.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

void script(test::GameHarness& game, const std::string& lines) {
    std::string error;
    auto parsed = InputScript::parse(lines, error);
    ASSERT_TRUE(parsed) << error;
    game.engine().setInputScript(std::move(*parsed));
}

TEST(Focus, LosingItPausesTheRunAndTheSoundAndComingBackLeavesThePausePanel) {
    test::GameHarness game(3);
    game.frames(2);
    const long long now = game.time().frameCount();
    script(game, std::to_string(now + 1) + " focus lost\n" + std::to_string(now + 30) +
                     " focus gained\n");
    game.frames(3);
    EXPECT_TRUE(game.time().paused());
    EXPECT_TRUE(test::shown(game, "Pause_Pannel"));
    EXPECT_TRUE(game.audio().paused());
    EXPECT_FALSE(game.ball().moveable);
    EXPECT_EQ(game.audio().oneShotCount("ui"), 0) << "nobody pressed anything: no click";
    game.frames(40);
    EXPECT_FALSE(game.audio().paused());
    EXPECT_TRUE(game.time().paused()) << "the player resumes";
    EXPECT_TRUE(test::shown(game, "Pause_Pannel"));
    ASSERT_TRUE(test::press(game, "Resume_Button"));
    EXPECT_FALSE(game.time().paused());
}

TEST(Focus, AtTheEndOfARunNothingMoreIsPaused) {
    test::GameHarness game(3);
    game.frames(1);
    ASSERT_TRUE(test::dieInWater(game));
    const long long now = game.time().frameCount();
    script(game, std::to_string(now + 1) + " focus lost\n");
    game.frames(3);
    EXPECT_FALSE(test::shown(game, "Pause_Pannel")) << "no pause over the end panel";
    EXPECT_TRUE(game.audio().paused());
}

}  // namespace
}  // namespace tw
