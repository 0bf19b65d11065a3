// Panels come in: they grow and fade in over a quarter second of real time, so one opened
// while the game is paused still arrives in 12 to 18 frames, with its dimming; its buttons
// answer at their full size from the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InputScript.h"
#include "platform/UiPanel.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

// The pause panel's own picture as drawn this frame, if it is drawn.
std::optional<UiDraw> pausePicture(test::GameHarness& game) {
    std::vector<UiDraw> draws;
    game.scene().collectUi(draws);
    for (const UiDraw& d : draws) {
        if (d.kind == UiDraw::Kind::Sprite && d.sprite == "ui_panel_small") {
            return d;
        }
    }
    return std::nullopt;
}

TEST(PanelComingIn, APanelOpenedWhilePausedGrowsToFullSizeInTwelveToEighteenFrames) {
    test::GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(10);
    const long long at = game.time().frameCount();
    std::string error;
    auto script = InputScript::parse(std::to_string(at) + " press Pause_Button\n", error);
    ASSERT_TRUE(script) << error;
    game.engine().setInputScript(std::move(*script));
    ASSERT_TRUE(game.runUntil([&] { return pausePicture(game).has_value(); }, 5));
    ASSERT_TRUE(game.time().paused());
    const float fullWidth = 440.0f;
    std::vector<float> widths;
    int frames = 0;
    for (; frames < 30; ++frames) {
        const std::optional<UiDraw> picture = pausePicture(game);
        ASSERT_TRUE(picture);
        widths.push_back(picture->rect.size.x);
        if (picture->rect.size.x >= fullWidth - 0.01f && picture->color.a == 255) {
            break;
        }
        game.frames(1);
    }
    EXPECT_GE(frames, 12) << "snapped in";
    EXPECT_LE(frames, 18) << "still coming in";
    EXPECT_LT(widths.front(), fullWidth * 0.9f);
    for (std::size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GE(widths[i], widths[i - 1]) << "grows steadily";
    }
}

TEST(PanelComingIn, ItsButtonsAnswerAtFullSizeFromTheFirstFrame) {
    test::GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(10);
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    // The resume button's corner, which the growing picture does not reach yet.
    const UiRect resume = test::button(game, "Resume_Button").canvasRect();
    game.touch(resume.topLeft.x + 4, resume.topLeft.y + 4, 0, TouchPhase::Began);
    game.frames(1);
    game.touch(resume.topLeft.x + 4, resume.topLeft.y + 4, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_FALSE(game.time().paused()) << "the press landed where the button will be";
}

// The widest picture drawn inside the button's rectangle this frame.
float pictureWidthIn(test::GameHarness& game, const UiRect& area) {
    std::vector<UiDraw> draws;
    game.scene().collectUi(draws);
    float widest = 0.0f;
    const Vec2 c = area.center();
    for (const UiDraw& d : draws) {
        if (d.kind == UiDraw::Kind::Sprite && d.rect.size.x <= area.size.x + 0.01f &&
            std::abs(d.rect.center().x - c.x) < 2.0f && std::abs(d.rect.center().y - c.y) < 6.0f) {
            widest = std::max(widest, d.rect.size.x);
        }
    }
    return widest;
}

TEST(ButtonSquash, APressedButtonSquashesAndSpringsBackOnceLetGo) {
    test::GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(10);
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    game.frames(20);  // the panel is in
    const UiRect resume = test::button(game, "Resume_Button").canvasRect();
    const float full = pictureWidthIn(game, resume);
    ASSERT_GT(full, 0.0f);
    game.touch(resume.center().x, resume.center().y, 0, TouchPhase::Began);
    game.frames(1);
    EXPECT_LT(pictureWidthIn(game, resume), full * 0.95f) << "squashed under the finger";
    ASSERT_TRUE(game.time().paused());
    game.touch(resume.center().x, resume.center().y, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_FALSE(game.time().paused()) << "the press acted on release as before";
}

TEST(PanelGoingOut, AClosedPanelShrinksAndFadesForAFifthOfASecondAndAnswersNothing) {
    test::GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(10);
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    game.frames(20);
    const UiRect resume = test::button(game, "Resume_Button").canvasRect();
    ASSERT_TRUE(test::press(game, "Resume_Button"));
    ASSERT_FALSE(game.time().paused());
    game.frames(3);
    const std::optional<UiDraw> leaving = pausePicture(game);
    ASSERT_TRUE(leaving) << "still drawn as it goes";
    EXPECT_LT(leaving->rect.size.x, 440.0f);
    // A tap where Resume was, while it goes: nothing of it answers.
    game.touch(resume.center().x, resume.center().y, 0, TouchPhase::Began);
    game.frames(1);
    game.touch(resume.center().x, resume.center().y, 0, TouchPhase::Ended);
    game.frames(1);
    EXPECT_FALSE(game.time().paused());
    game.frames(int(UiPanel::kLeaveSeconds * 60.0f) - 4);
    EXPECT_FALSE(pausePicture(game)) << "gone";
}

}  // namespace
}  // namespace tw
