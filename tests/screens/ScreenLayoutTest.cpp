// Every screen as a player reaches it, checked text by text: each text fits the plate it sits
// on (the art under its anchor, less that art's rim) and keeps clear of the canvas edges, at
// the canvas' own size and in a 360x640 window, where text is rendered at two thirds of its
// size and may come out a little wider.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/TextMetrics.h"
#include "scenes/MenuScene.h"
#include "screens/GUIHandler.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

constexpr float kEdge = 16.0f;  // text keeps this far from the canvas edges

// How far in from its picture's box a plate's usable face begins: a ribbon's ends fold back,
// a panel has a thick rim.
struct Rim {
    std::string_view sprite;
    float x, y;
};
constexpr Rim kRims[] = {
    {"ui_ribbon", 60, 14},      {"ui_panel", 22, 22},         {"ui_panel_small", 22, 18},
    {"ui_intro_card", 18, 18},  {"menu_title_plate", 24, 12}, {"ui_new_record", 30, 10},
    {"ui_target_panel", 12, 8}, {"ui_hint_tap", 8, 8},
};

Rim rimOf(std::string_view sprite) {
    for (const Rim& r : kRims) {
        if (r.sprite == sprite) {
            return r;
        }
    }
    return {sprite, 6, 2};  // a button or a small plate
}

bool contains(const UiRect& r, Vec2 p) {
    return p.x >= r.topLeft.x && p.x <= r.topLeft.x + r.size.x && p.y >= r.topLeft.y &&
           p.y <= r.topLeft.y + r.size.y;
}

std::string describe(const UiRect& r) {
    return "[" + std::to_string(int(r.topLeft.x)) + "," + std::to_string(int(r.topLeft.y)) + " " +
           std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + "]";
}

// What the screen draws now, text by text, against the plate under each and the canvas edges.
void checkTexts(GameHarness& game, TextMetrics& metrics, float windowScale) {
    std::vector<UiDraw> draws;
    game.scene().collectUi(draws);
    int texts = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const UiDraw& d = draws[i];
        if (d.kind != UiDraw::Kind::Text || d.text.text.empty() || d.text.color.a == 0) {
            continue;
        }
        // Rendered at the window's pixel size, laid out back at canvas size.
        TextDraw scaled = d.text;
        scaled.pixelSize = std::max(1, int(std::lround(d.text.pixelSize * windowScale)));
        const std::optional<UiRect> measured = metrics.bounds(scaled);
        ASSERT_TRUE(measured) << "no face to measure '" << d.text.text << "' in";
        const float w = measured->size.x / windowScale;
        const float h = measured->size.y / windowScale;
        UiRect box = *measured;
        box.size = {w, h};
        box.topLeft.x = d.text.position.x - (d.text.align == TextAlign::Center  ? 0.5f * w
                                             : d.text.align == TextAlign::Right ? w
                                                                                : 0.0f);
        box.topLeft.y = d.text.position.y - 0.5f * h;
        // The font's line box holds room for accents and descenders above and below the
        // glyphs; a fifth of it either side is the face's own air.
        const UiRect glyphs{{box.topLeft.x, box.topLeft.y + 0.2f * h}, {w, 0.6f * h}};
        const std::string what = "'" + std::string(d.text.text) + "' " + describe(glyphs);
        ++texts;
        EXPECT_GE(glyphs.topLeft.x, kEdge) << what << " runs off the left edge";
        EXPECT_LE(glyphs.topLeft.x + glyphs.size.x, 540.0f - kEdge) << what << " runs off right";
        EXPECT_GE(glyphs.topLeft.y, kEdge) << what << " runs off the top";
        EXPECT_LE(glyphs.topLeft.y + glyphs.size.y, 960.0f - kEdge) << what << " runs off bottom";
        // The plate: the last picture drawn before the text under its anchor; the dimming and
        // other whole-screen layers are no plate.
        const UiDraw* plate = nullptr;
        for (std::size_t j = i; j-- > 0;) {
            const UiDraw& p = draws[j];
            if (p.kind == UiDraw::Kind::Sprite && !p.sprite.empty() && p.rect.size.x < 530.0f &&
                contains(p.rect, d.text.position)) {
                plate = &p;
                break;
            }
        }
        if (plate == nullptr) {
            continue;
        }
        const Rim rim = rimOf(plate->sprite);
        const UiRect face{{plate->rect.topLeft.x + rim.x, plate->rect.topLeft.y + rim.y},
                          {plate->rect.size.x - 2 * rim.x, plate->rect.size.y - 2 * rim.y}};
        EXPECT_GE(glyphs.topLeft.x, face.topLeft.x)
            << what << " past the left of " << plate->sprite << " " << describe(face);
        EXPECT_LE(glyphs.topLeft.x + glyphs.size.x, face.topLeft.x + face.size.x)
            << what << " past the right of " << plate->sprite << " " << describe(face);
        EXPECT_GE(glyphs.topLeft.y, face.topLeft.y)
            << what << " past the top of " << plate->sprite << " " << describe(face);
        EXPECT_LE(glyphs.topLeft.y + glyphs.size.y, face.topLeft.y + face.size.y)
            << what << " past the bottom of " << plate->sprite << " " << describe(face);
    }
    EXPECT_GT(texts, 0) << "a screen with no text at all";
}

struct Screen {
    const char* name;
    int mode;
    std::int32_t level;  // stored, 0-based; 100 endless
    std::function<void(GameHarness&)> reach;
};

void pressAll(GameHarness& game, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        ASSERT_TRUE(test::press(game, n)) << n;
    }
}

void dieAfterPlay(GameHarness& game) {
    game.frames(2);
    ASSERT_TRUE(test::dieInWater(game, 60 * 10));
}

void finish(GameHarness& game, std::int32_t storedAfter) {
    game.store().write(keys::kCurrentLevel, storedAfter);
    GUIHandler& gui = *game.parts.gui;
    gui.startTask(gui.Mission_Finished_GUI());
    game.seconds(6.0);
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"briefing, collect berries", kMissionModeOn, 0, [](GameHarness&) {}},
        {"briefing, survive", kMissionModeOn, 4, [](GameHarness&) {}},
        {"briefing, berries in time", kMissionModeOn, 8, [](GameHarness&) {}},
        {"briefing, letters", kMissionModeOn, 18, [](GameHarness&) {}},
        {"briefing, magnet", kMissionModeOn, 21, [](GameHarness&) {}},
        {"introduction, collect berries", kMissionModeOn, 0,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"introduction, survive", kMissionModeOn, 4,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"introduction, berries in time", kMissionModeOn, 8,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"introduction, letters", kMissionModeOn, 18,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"introduction, magnet", kMissionModeOn, 21,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"introduction, endless", kEndlessMode, 100, [](GameHarness&) {}},
        {"hud and hint, collect berries", kMissionModeOn, 1,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"hud, survive", kMissionModeOn, 5,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"hud, berries in time", kMissionModeOn, 9,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"hud, letters", kMissionModeOn, 19,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"hud, magnet", kMissionModeOn, 22,
         [](GameHarness& g) { pressAll(g, {"InGame_Play_Button"}); }},
        {"hud, endless", kEndlessMode, 100, [](GameHarness& g) { pressAll(g, {"Tap_To_Play_6"}); }},
        {"pause", kMissionModeOn, 5,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button", "Pause_Button"});
         }},
        {"quit", kMissionModeOn, 5,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             test::pressBack(g);
         }},
        {"mission lost, continue offered", kMissionModeOn, 5,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             dieAfterPlay(g);
         }},
        {"mission lost, retry", kMissionModeOn, 5,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             dieAfterPlay(g);
             g.seconds(3.5);
         }},
        {"ad break", kMissionModeOn, 5,
         [](GameHarness& g) {
             g.engine().setAdSettings(AdSettings{.delay = 30});
             pressAll(g, {"InGame_Play_Button"});
             dieAfterPlay(g);
             pressAll(g, {"Continue_Button"});
         }},
        {"no video", kMissionModeOn, 5,
         [](GameHarness& g) {
             g.engine().setAdSettings(AdSettings{.fill = 0, .delay = 0});
             pressAll(g, {"InGame_Play_Button"});
             dieAfterPlay(g);
             pressAll(g, {"Continue_Button"});
             g.frames(3);
         }},
        {"endless game over", kEndlessMode, 100,
         [](GameHarness& g) {
             pressAll(g, {"Tap_To_Play_6"});
             dieAfterPlay(g);
         }},
        {"power-up tip, the longest", kMissionModeOn, 5,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             GameObject& guard = *g.parts.guardPower;
             guard.setPosition({3.0f, guard.position().y, 0.0f});  // seen, out of reach
             guard.setActive(true);
             g.frames(2);
             ASSERT_TRUE(test::shown(g, "PowerUp_Tip"));
         }},
        {"mission won", kMissionModeOn, 1,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             finish(g, 2);
         }},
        {"every mission won", kMissionModeOn, 99,
         [](GameHarness& g) {
             pressAll(g, {"InGame_Play_Button"});
             finish(g, 100);
             // The interstitial of the last level comes first; the trophy waits under it.
             g.seconds(4.0);
         }},
    };
    return all;
}

struct MenuScreen {
    const char* name;
    std::function<void(GameHarness&)> reach;
};

TEST(ScreenLayout, TheMenuTextsFitTheirPlatesAtBothWindowSizes) {
    TextMetrics metrics(TW_SOURCE_ASSETS_DIR);
    const std::vector<MenuScreen> menus = {
        {"menu", [](GameHarness&) {}},
        {"settings", [](GameHarness& g) { pressAll(g, {"Settings_Button"}); }},
        {"quit", [](GameHarness& g) { test::pressBack(g); }},
    };
    for (const MenuScreen& m : menus) {
        for (const float windowScale : {1.0f, 360.0f / 540.0f}) {
            SCOPED_TRACE(std::string(m.name) + (windowScale < 1.0f ? " at 360x640" : ""));
            GameHarness game(5, kMissionModeOn, kSourceMissionCatalogue, 0, false);
            game.engine().registerScene(kMenuSceneName, [](Scene& s) { buildMenuScene(s); });
            game.engine().loadScene(kMenuSceneName);
            game.seconds(2.2);  // past the cover
            m.reach(game);
            game.frames(2);
            checkTexts(game, metrics, windowScale);
        }
    }
}

TEST(ScreenLayout, EveryTextFitsItsPlateAndKeepsOffTheEdgesAtBothWindowSizes) {
    TextMetrics metrics(TW_SOURCE_ASSETS_DIR);
    for (const Screen& s : screens()) {
        for (const float windowScale : {1.0f, 360.0f / 540.0f}) {
            SCOPED_TRACE(std::string(s.name) + (windowScale < 1.0f ? " at 360x640" : ""));
            GameHarness game(5, s.mode, kSourceMissionCatalogue, s.level, false);
            game.frames(2);
            s.reach(game);
            game.frames(2);
            checkTexts(game, metrics, windowScale);
        }
    }
}

// The score and the timer do not jump as their digits change: every digit of the face takes
// the same width, at the sizes and weights the HUD draws them in.
TEST(ScreenLayout, ChangingDigitsKeepTheirWidth) {
    TextMetrics metrics(TW_SOURCE_ASSETS_DIR);
    for (const int size : {52, 34, 30}) {
        std::optional<float> width;
        for (char d = '0'; d <= '9'; ++d) {
            const std::string text = std::string(2, d) + "." + d;
            TextDraw draw;
            draw.text = text;
            draw.pixelSize = size;
            const std::optional<UiRect> box = metrics.bounds(draw);
            ASSERT_TRUE(box);
            if (!width) {
                width = box->size.x;
            }
            EXPECT_EQ(box->size.x, *width) << text << " at " << size;
        }
    }
}

}  // namespace
}  // namespace tw
