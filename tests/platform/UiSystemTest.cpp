// Screen-space UI: which touches the UI takes, when a button acts, what the keyboard presses,
// and the order the UI is drawn in.
#include "platform/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/KeyNames.h"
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

// A screen of four buttons in two rows, the second row's left one unresponsive and a hidden
// one beside them, and a modal panel of two that opens over them:
//   Top      (100,100)   TopRight (300,100)
//   Low      (100,300)   LowRight (300,300, unresponsive)   Hidden (500,300)
//   panel: No (100,700, its default)   Yes (300,700)
struct FocusRig : test::SceneRig {
    FocusRig() {
        const std::pair<const char*, Vec2> screen[] = {{"Top", {100, 100}},
                                                       {"TopRight", {300, 100}},
                                                       {"Low", {100, 300}},
                                                       {"LowRight", {300, 300}},
                                                       {"Hidden", {500, 300}}};
        for (const auto& [name, at] : screen) {
            add(name, at, nullptr, ui_layer::kHud);
        }
        buttons.at("Top")->focusFirst = true;
        buttons.at("LowRight")->responsive = false;
        buttons.at("Hidden")->gameObject().setActive(false);
        GameObject& p = scene.createObject("Panel");
        panel = &p.addComponent<UiPanel>(UiRect{{0, 600}, {540, 300}}, true);
        add("No", {100, 700}, &p, ui_layer::kPanels);
        add("Yes", {300, 700}, &p, ui_layer::kPanels);
        panel->defaultButton = buttons.at("No");
        p.setActive(false);
        scene.load();
    }
    void add(const std::string& name, Vec2 at, GameObject* parent, int layer) {
        GameObject& o = scene.createObject(name, "Untagged", parent);
        buttons[name] = &o.addComponent<UiButton>(
            UiRect{at, {120, 80}}, name, [this, name] { presses.push_back(name); }, layer);
    }
    // One frame in which these keys go down (and the previous frame's come up).
    void keys(const std::vector<std::string>& names, bool pad = false) {
        input.beginFrame();
        for (const InputEvent& up : held) {
            input.handle(up);
        }
        held.clear();
        for (const std::string& n : names) {
            const auto known = pad ? padButtonNamed(n) : keyNamed(n);
            ASSERT_TRUE(known) << n;
            InputEvent e{.kind = pad ? InputEvent::Kind::PadDown : InputEvent::Kind::KeyDown,
                         .key = known->key,
                         .name = known->name};
            input.handle(e);
            e.kind = pad ? InputEvent::Kind::PadUp : InputEvent::Kind::KeyUp;
            held.push_back(e);
        }
        input.endEvents();
        scene.frame(frame);
    }
    std::string focused() {
        const UiButton* f = scene.ui().focused();
        return f != nullptr ? f->gameObject().name() : "";
    }

    std::map<std::string, UiButton*> buttons;
    UiPanel* panel = nullptr;
    std::vector<std::string> presses;
    std::vector<InputEvent> held;
};

TEST(UiFocus, KeysMoveItAmongTheButtonsATapCouldPress) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* focused;
    };
    const Case cases[] = {
        {"starts on the button marked first", {}, "Top"},
        {"Tab in reading order, skipping the unresponsive and the hidden", {"Tab", "Tab"}, "Low"},
        {"Tab wraps round", {"Tab", "Tab", "Tab"}, "Top"},
        {"Shift+Tab goes back and wraps", {"Shift+Tab"}, "Low"},
        {"Right, Left and Down by place", {"Right", "Left", "Down"}, "Low"},
        {"Down from TopRight: the nearest below, off to one side", {"Right", "Down"}, "Low"},
        {"Down then Up returns", {"Down", "Up"}, "Top"},
        {"nothing that way: it stays", {"Up"}, "Top"},
        {"Right from Low passes the unresponsive and the hidden: up to TopRight",
         {"Down", "Right"},
         "TopRight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusRig rig;
        rig.keys({});
        for (const std::string& k : c.keys) {
            rig.keys({k});
        }
        EXPECT_EQ(rig.focused(), c.focused);
    }
}

TEST(UiFocus, APanelTakesTheFocusAndGivesItBackAndEnterPressesTheFocusedButton) {
    FocusRig rig;
    rig.keys({"Tab"});
    EXPECT_EQ(rig.focused(), "TopRight");
    rig.panel->gameObject().setActive(true);
    rig.keys({});
    EXPECT_EQ(rig.focused(), "No") << "the panel's default button";
    rig.keys({"Tab"});
    rig.keys({"Tab"});
    EXPECT_EQ(rig.focused(), "No") << "the buttons behind a modal panel cannot be reached";
    rig.keys({"Right"});
    rig.keys({"Space"});
    EXPECT_EQ(rig.presses, std::vector<std::string>{"Yes"});
    rig.panel->gameObject().setActive(false);
    rig.keys({});
    EXPECT_EQ(rig.focused(), "Top") << "where the screen's focus starts";
    rig.keys({"Tab"});
    rig.keys({"Return"});
    rig.keys({"a"}, true);
    EXPECT_EQ(rig.presses, (std::vector<std::string>{"Yes", "TopRight", "TopRight"}));
}

TEST(UiFocus, LaneKeysSteerTheBirdUnlessAPanelTakesTheirTouch) {
    FocusRig rig;
    rig.scene.ui().setLaneKeysSteer(true);
    rig.keys({"Right"});
    EXPECT_EQ(rig.focused(), "Top") << "a lane move, not a focus move";
    ASSERT_EQ(rig.input.touchCount(), 1);
    EXPECT_FALSE(rig.input.claimed(rig.input.touch(0).fingerId)) << "the bird's touch";
    rig.keys({"Down"});
    EXPECT_EQ(rig.focused(), "Low") << "Up and Down never steer";
    rig.panel->gameObject().setActive(true);
    rig.keys({"Right"});
    EXPECT_EQ(rig.focused(), "Yes");
}

// The menu's settings panel: a round sound switch over two wide buttons. Down goes to the
// wide one straight below, not the one whose middle lies nearer the switch's line.
TEST(UiFocus, AWideButtonUnderASmallOneIsStraightBelow) {
    test::SceneRig rig;
    const std::pair<const char*, UiRect> layout[] = {{"Sound", {{90, 250}, {84, 84}}},
                                                     {"Reset", {{80, 360}, {380, 88}}},
                                                     {"Privacy", {{80, 468}, {380, 88}}}};
    for (const auto& [name, rect] : layout) {
        rig.scene.createObject(name).addComponent<UiButton>(rect, name, [] {});
    }
    rig.scene.findAny("Sound")->getComponent<UiButton>()->focusFirst = true;
    rig.scene.load();
    const auto down = [&rig] {
        rig.input.beginFrame();
        rig.input.handle({.kind = InputEvent::Kind::KeyDown, .key = InputEvent::Key::Down});
        rig.input.endEvents();
        rig.scene.frame(rig.frame);
        return rig.scene.ui().focused()->gameObject().name();
    };
    EXPECT_EQ(down(), "Reset");
    EXPECT_EQ(down(), "Privacy");
}

// The lane keys' touch lands in the middle of each half of the screen; where a panel has a
// button there (the end of a run's Continue does), the key moves the focus and presses
// nothing.
TEST(UiFocus, ALaneKeyNeverPressesTheButtonUnderItsTouch) {
    FocusRig rig;
    rig.scene.ui().setLaneKeysSteer(true);
    rig.add("UnderRight", {360, 440}, &rig.panel->gameObject(), ui_layer::kPanels);
    rig.panel->gameObject().setActive(true);
    rig.keys({"Right"});
    rig.keys({});
    rig.keys({});
    EXPECT_TRUE(rig.presses.empty()) << rig.presses.front();
    EXPECT_EQ(rig.focused(), "Yes") << "the key moved the focus instead";
    // A finger on the same spot still presses it.
    rig.input.beginFrame();
    rig.input.inject({0, TouchPhase::Began, rig.input.laneKeyPoint(InputEvent::Key::Right)});
    rig.input.endEvents();
    rig.scene.frame(rig.frame);
    rig.input.beginFrame();
    rig.input.inject({0, TouchPhase::Ended, rig.input.laneKeyPoint(InputEvent::Key::Right)});
    rig.input.endEvents();
    rig.scene.frame(rig.frame);
    EXPECT_EQ(rig.presses, std::vector<std::string>{"UnderRight"});
}

TEST(UiFocus, StartPressesTheButtonMarkedForIt) {
    FocusRig rig;
    rig.buttons.at("TopRight")->onPauseKey = true;
    rig.keys({"start"}, true);
    EXPECT_EQ(rig.presses, std::vector<std::string>{"TopRight"});
    rig.panel->gameObject().setActive(true);
    rig.keys({"start"}, true);
    EXPECT_EQ(rig.presses, std::vector<std::string>{"TopRight"}) << "covered by the panel";
}

TEST(UiFocus, TheRingIsDrawnAroundTheFocusedButtonWhileKeysAreInUse) {
    FocusRig rig;
    const auto ring = [&rig] {
        std::vector<UiDraw> draws;
        rig.scene.collectUi(draws);
        UiRect box{{1e9f, 1e9f}, {0, 0}};
        int edges = 0;
        for (const UiDraw& d : draws) {
            if (d.kind == UiDraw::Kind::Fill && d.rect.size != Vec2{540, 960}) {
                ++edges;
                box.topLeft = {std::min(box.topLeft.x, d.rect.topLeft.x),
                               std::min(box.topLeft.y, d.rect.topLeft.y)};
            }
        }
        return std::pair(edges, box.topLeft);
    };
    rig.keys({});
    EXPECT_EQ(ring().first, 0) << "no ring before a key is used";
    rig.keys({"Tab"});
    const auto [edges, corner] = ring();
    EXPECT_EQ(edges, 8) << "two bands of four edges";
    EXPECT_LT(corner.x, 300.0f);
    EXPECT_GT(corner.x, 280.0f) << "just outside TopRight";
    rig.input.beginFrame();
    rig.input.inject({0, TouchPhase::Began, {10, 10}});
    rig.input.endEvents();
    rig.scene.frame(rig.frame);
    EXPECT_EQ(ring().first, 8) << "an injected touch is not the player's pointer";
    rig.input.beginFrame();
    rig.input.handle({.kind = InputEvent::Kind::PointerDown, .position = {10, 10}});
    rig.input.endEvents();
    rig.scene.frame(rig.frame);
    EXPECT_EQ(ring().first, 0) << "the mouse hides it";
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
