// Screen-space UI: which touches the UI takes, when a button acts, what the keyboard presses,
// and the order the UI is drawn in.
#include "platform/UiSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/TextLabel.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "tests/support/SceneRig.h"
#include "tests/support/ScratchFile.h"

namespace tw {
namespace {

struct UiRig : test::SceneRig {
    // A button at (100,100)-(200,164) on the HUD, and a hidden modal panel with its own
    // default button, above it.
    UiRig() {
        GameObject& hud = scene.createObject("Hud");
        GameObject& b = scene.createObject("Pause", "Untagged", &hud);
        pause = &b.addComponent<UiButton>(UiRect{{100, 100}, {100, 64}}, "Paused_Button",
                                          [this] { presses.push_back("pause"); });
        GameObject& p = scene.createObject("Quit", "Untagged");
        panel = &p.addComponent<UiPanel>(UiRect{{60, 300}, {420, 300}}, true);
        GameObject& yes = scene.createObject("Yes", "Untagged", &p);
        ok = &yes.addComponent<UiButton>(
            UiRect{{100, 450}, {140, 80}}, "Yes_Button", [this] { presses.push_back("yes"); },
            ui_layer::kPanels);
        panel->defaultButton = ok;
        p.setActive(false);
        scene.load();
    }

    // One frame with these touches of finger 0 (or `finger`).
    void touch(TouchPhase phase, Vec2 at, int finger = 0) {
        input.beginFrame();
        input.inject({finger, phase, at});
        input.endEvents();
        scene.frame(frame);
    }
    void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    UiButton* pause = nullptr;
    UiPanel* panel = nullptr;
    UiButton* ok = nullptr;
    std::vector<std::string> presses;
};

TEST(UiButtons, APressIsDownAndUpInsideWhileResponsiveAndShown) {
    struct Case {
        const char* name;
        Vec2 down;
        Vec2 up;
        bool responsive;
        bool hideBetween;
        bool acts;
    };
    const Case cases[] = {
        {"down and up inside", {150, 130}, {150, 130}, true, false, true},
        {"slides off before release", {150, 130}, {300, 130}, true, false, false},
        {"begins outside, ends inside", {300, 130}, {150, 130}, true, false, false},
        {"unresponsive", {150, 130}, {150, 130}, false, false, false},
        {"hidden under the finger", {150, 130}, {150, 130}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        rig.pause->responsive = c.responsive;
        rig.touch(TouchPhase::Began, c.down);
        EXPECT_EQ(rig.pause->pressed(), c.responsive && c.down.x < 200);
        if (c.hideBetween) {
            rig.pause->gameObject().setActive(false);
            rig.touch(TouchPhase::Stationary, c.down);
            rig.pause->gameObject().setActive(true);
        }
        rig.touch(TouchPhase::Moved, c.up);
        rig.touch(TouchPhase::Ended, c.up);
        EXPECT_EQ(rig.presses,
                  c.acts ? std::vector<std::string>{"pause"} : std::vector<std::string>{});
        EXPECT_FALSE(rig.pause->pressed());
    }
}

TEST(UiTouches, TheUiKeepsItsFingersUntilTheyComeUp) {
    UiRig rig;
    rig.touch(TouchPhase::Began, {150, 130});
    EXPECT_TRUE(rig.input.claimed(0));
    rig.touch(TouchPhase::Moved, {400, 700});  // dragged off the button: still the UI's
    EXPECT_TRUE(rig.input.claimed(0));
    rig.touch(TouchPhase::Ended, {400, 700});
    rig.touch(TouchPhase::Began, {400, 700});  // the next touch lands on the play field
    EXPECT_FALSE(rig.input.claimed(0));

    // An unresponsive button lets its touches through to the game.
    rig.pause->responsive = false;
    rig.touch(TouchPhase::Ended, {400, 700});
    rig.touch(TouchPhase::Began, {150, 130});
    EXPECT_FALSE(rig.input.claimed(0));
}

TEST(UiTouches, AModalPanelTakesEveryTouchAndCoversTheButtonsBehindIt) {
    UiRig rig;
    rig.panel->gameObject().setActive(true);
    rig.tap({150, 130});  // the pause button lies under the panel's dim
    EXPECT_TRUE(rig.presses.empty());
    rig.touch(TouchPhase::Began, {20, 900});
    EXPECT_TRUE(rig.input.claimed(0));
    rig.touch(TouchPhase::Ended, {20, 900});
    rig.tap({170, 490});
    EXPECT_EQ(rig.presses, std::vector<std::string>{"yes"});
}

TEST(UiKeys, ConfirmPressesTheDefaultButtonOfTheTopShownPanel) {
    UiRig rig;
    auto confirm = [&] {
        rig.input.beginFrame();
        rig.input.pressConfirm();
        rig.input.endEvents();
        rig.scene.frame(rig.frame);
    };
    confirm();  // the panel is hidden: nothing to press
    EXPECT_TRUE(rig.presses.empty());
    rig.panel->gameObject().setActive(true);
    rig.ok->responsive = false;
    confirm();
    EXPECT_TRUE(rig.presses.empty());
    rig.ok->responsive = true;
    confirm();
    EXPECT_EQ(rig.presses, std::vector<std::string>{"yes"});
}

TEST(UiTrace, EveryPressIsTracedWithItsHandlerAndObject) {
    UiRig rig;
    const std::string file = test::scratchFile("ui_trace.jsonl");
    ASSERT_TRUE(rig.trace.open(file, rig.diag));
    rig.tap({150, 130});
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find(R"("event":"button")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("handler":"Paused_Button")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("name":"Pause")"), std::string::npos) << line;
}

TEST(UiDrawing, LayersOrderTheDrawAndButtonsShowTheirState) {
    UiRig rig;
    GameObject& pause = rig.pause->gameObject();
    pause.addComponent<UiImage>("button", UiRect{{100, 100}, {100, 64}}, ui_layer::kHud);
    pause.addComponent<TextLabel>("II", Vec2{150, 132}, 28);
    GameObject& p = rig.panel->gameObject();
    p.addComponent<UiImage>("", UiRect{{60, 300}, {420, 300}}, ui_layer::kPanels).color = {10, 20,
                                                                                           30, 255};
    p.setActive(true);
    GameObject& bar = rig.scene.createObject("Bar");
    bar.setLocalPosition({10, 20, 0});
    auto& fill = bar.addComponent<UiImage>("", UiRect{{0, 0}, {200, 10}}, ui_layer::kHud);
    fill.fillAmount = 0.25f;

    std::vector<UiDraw> draws;
    rig.scene.collectUi(draws);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].kind, UiDraw::Kind::Sprite);  // the HUD first
    EXPECT_EQ(draws[1].kind, UiDraw::Kind::Text);
    EXPECT_EQ(draws[2].kind, UiDraw::Kind::Fill);  // the bar: a quarter of 200, moved by (10,20)
    EXPECT_EQ(draws[2].rect.topLeft, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(draws[2].rect.size.x, 50.0f);
    EXPECT_EQ(draws[3].rect.size, (Vec2{540, 960}));  // the modal dim, then the panel
    EXPECT_EQ(draws[4].color, (Color{10, 20, 30, 255}));

    // Pressed: drawn darker and lower in the frame the finger goes down; unresponsive: dimmed.
    const Color normal = draws[0].color;
    p.setActive(false);
    rig.touch(TouchPhase::Began, {150, 130});
    draws.clear();
    rig.scene.collectUi(draws);
    EXPECT_GT(draws[0].rect.topLeft.y, 100.0f);
    EXPECT_LT(draws[0].color.r, normal.r);
    rig.touch(TouchPhase::Ended, {150, 130});
    rig.pause->responsive = false;
    draws.clear();
    rig.scene.collectUi(draws);
    EXPECT_LT(draws[0].color.a, normal.a);
    EXPECT_EQ(draws[0].rect.topLeft.y, 100.0f);
}

}  // namespace
}  // namespace tw
