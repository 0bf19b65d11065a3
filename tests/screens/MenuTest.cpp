// The menu scene as a player meets it: the level label, play, the level entry, the settings
// panel (sound, best-score reset, links), the quit confirmation on the back key, the cover of
// the first two seconds and the analytics sent at every start. Driven through the real scene
// in a headless engine with taps on the buttons' centres.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Body2D.h"
#include "platform/Browser.h"
#include "platform/Engine.h"
#include "platform/FileUrl.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/local/LocalBrowser.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "screens/MenuButtonsScript.h"
#include "screens/Settings_Pannel_script.h"
#include "tests/support/GameHarness.h"
#include "tests/support/SceneRig.h"
#include "tests/support/ScratchFile.h"

namespace tw {
namespace {

using Stored = std::map<std::string, std::int32_t>;

constexpr int kPastCover = 121;  // frames: a little over the cover's two seconds

// The game's scenes in a headless engine that opens on the menu, with the stored settings
// given before it starts.
class Menu {
public:
    explicit Menu(const Stored& stored = {}, std::optional<NotificationService::Opened> opened = {})
        : store_({}, diag_), engine_(store_, audio_, 1, diag_, &test::GameHarness::sharedSounds()) {
        for (const auto& [key, value] : stored) {
            store_.write(key, value);
        }
        if (opened) {
            engine_.notifications().setOpenedWith(*opened);
        }
        engine_.setTouchSource([this](Engine& e) {
            for (const Touch& t : pending_) {
                e.input().inject(t);
            }
            pending_.clear();
            if (back_) {
                e.input().pressBack();
                back_ = false;
            }
        });
        registerGameScenes(engine_);
        startGame(engine_);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.frame(test::GameHarness::kFrame);
        }
    }
    void pastCover() { frames(kPastCover); }

    // A finger down on the button's centre and up again in the next frame; false if the
    // button is not there or not shown.
    bool press(const std::string& name) {
        GameObject* o = scene().findAny(name);
        UiButton* b = o != nullptr ? o->getComponent<UiButton>() : nullptr;
        if (b == nullptr || !o->activeInHierarchy()) {
            return false;
        }
        const Vec2 at = b->canvasRect().center();
        pending_.push_back({0, TouchPhase::Began, at});
        frames(1);
        pending_.push_back({0, TouchPhase::Ended, at});
        frames(1);
        return true;
    }
    void back() {
        back_ = true;
        frames(1);
    }

    Scene& scene() { return *engine_.scene(); }
    Engine& engine() { return engine_; }
    SettingsStore& store() { return store_; }
    SilentAudioOut& audio() { return audio_; }
    bool inMenu() { return scene().name() == kMenuSceneName; }
    bool shown(const std::string& name) {
        const GameObject* o = scene().findAny(name);
        return o != nullptr && o->activeInHierarchy();
    }
    const std::string& text(const std::string& name) {
        return scene().findAny(name)->getComponent<TextLabel>()->text;
    }
    std::string levelLabel() { return text("Into_Tap_To_Play_Button"); }
    std::string soundIcon() {
        std::string sprite;
        for (const auto& c : scene().findAny("Sound_Button")->components()) {
            if (const auto* image = dynamic_cast<const UiImage*>(c.get())) {
                sprite = image->sprite;
            }
        }
        return sprite;
    }
    std::vector<LocalAnalytics::Event> events(const std::string& name) {
        std::vector<LocalAnalytics::Event> out;
        for (const auto& e : engine_.analytics().recent()) {
            if (e.name == name) {
                out.push_back(e);
            }
        }
        return out;
    }

private:
    std::ostringstream diag_;
    SettingsStore store_;
    SilentAudioOut audio_;
    Engine engine_;
    std::vector<Touch> pending_;
    bool back_ = false;
};

// Test names from a stored number: "Level_m3" for -3.
std::string numberName(const char* what, long long n) {
    return std::string(what) + "_" + (n < 0 ? "m" : "") + std::to_string(n < 0 ? -n : n);
}

// --- The level label and play -------------------------------------------------------------

struct LabelCase {
    std::int32_t currentLevel;
    const char* label;
};

std::ostream& operator<<(std::ostream& out, const LabelCase& c) {
    return out << "Current_Level " << c.currentLevel;
}

class MenuLevelLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(MenuLevelLabel, ShowsTheStoredLevelPlusOneOrEndless) {
    Menu menu({{keys::kCurrentLevel, GetParam().currentLevel}});
    menu.frames(1);
    EXPECT_EQ(menu.levelLabel(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, MenuLevelLabel,
                         testing::Values(LabelCase{0, "Level : 1"}, LabelCase{4, "Level : 5"},
                                         LabelCase{99, "Level : 100"}, LabelCase{100, "Endless"},
                                         LabelCase{101, "Level : 102"}, LabelCase{-3, "Level : -2"},
                                         LabelCase{INT32_MAX, "Level : 2147483648"}),
                         [](const auto& p) { return numberName("Level", p.param.currentLevel); });

struct PlayCase {
    const char* button;
    std::int32_t currentLevel;
    std::int32_t storedMode;
};

std::ostream& operator<<(std::ostream& out, const PlayCase& c) {
    return out << c.button << " at Current_Level " << c.currentLevel;
}

class MenuPlay : public testing::TestWithParam<PlayCase> {};

TEST_P(MenuPlay, StoresTheModeAndLoadsTheGameScene) {
    const PlayCase& c = GetParam();
    // The opposite mode beforehand, so that the press must write it.
    Menu menu({{keys::kCurrentLevel, c.currentLevel}, {keys::kMissionMode, 1 - c.storedMode}});
    menu.pastCover();
    ASSERT_TRUE(menu.press(c.button));
    EXPECT_EQ(menu.store().read(keys::kMissionMode), c.storedMode);
    EXPECT_EQ(menu.scene().name(), kGameSceneName);
    EXPECT_EQ(menu.store().read(keys::kCurrentLevel), c.currentLevel);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuPlay,
                         testing::Values(PlayCase{"Tap_To_Play_Button", 0, kMissionModeOn},
                                         PlayCase{"Tap_To_Play_Button", 99, kMissionModeOn},
                                         PlayCase{"Tap_To_Play_Button", 100, kEndlessMode},
                                         // The label says "Endless" there and plays it.
                                         PlayCase{"Into_Tap_To_Play_Button", 100, kEndlessMode},
                                         PlayCase{"Into_Tap_To_Play_Button", 3, kMissionModeOn}),
                         [](const auto& p) {
                             return numberName(p.param.button, p.param.currentLevel);
                         });

// The handler itself keeps to mission mode at every level; at 100 the label is bound to the
// play button's instead, and says so in the trace.
TEST(MenuPlay, IntoTapToPlayStoresMissionModeEvenAfterTheLastMission) {
    Menu menu({{keys::kCurrentLevel, 100}, {keys::kMissionMode, kEndlessMode}});
    menu.frames(1);
    const auto* label = menu.scene().findAny("Into_Tap_To_Play_Button")->getComponent<UiButton>();
    EXPECT_EQ(label->handler, "Tap_To_Play_Button");
    menu.scene().findAny("Canvas")->getComponent<MenuButtonsScript>()->Into_Tap_To_Play_Button();
    EXPECT_EQ(menu.store().read(keys::kMissionMode), kMissionModeOn);
}

TEST(MenuLevelEntry, MinusThreeTimesThenGoToStoresItAndTheReloadedMenuShowsIt) {
    Menu menu;
    menu.pastCover();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(menu.press("Minus_Button"));
    }
    EXPECT_EQ(menu.text("Go_To_Level_Text"), "-3");
    EXPECT_EQ(menu.store().read(keys::kCurrentLevel), 0);  // only Go To stores it
    const long long loads = menu.engine().sceneLoads();
    ASSERT_TRUE(menu.press("Go_To_Button"));
    menu.frames(1);  // the reloaded menu starts
    EXPECT_EQ(menu.store().read(keys::kCurrentLevel), -3);
    EXPECT_EQ(menu.engine().sceneLoads(), loads + 1);
    EXPECT_TRUE(menu.inMenu());
    EXPECT_EQ(menu.levelLabel(), "Level : -2");
    EXPECT_EQ(menu.text("Go_To_Level_Text"), "0");  // a new menu starts its entry at 0
}

TEST(MenuLevelEntry, PlusCountsUpAndEachPressClicks) {
    Menu menu;
    menu.pastCover();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(menu.press("Plus_Button"));
    }
    ASSERT_TRUE(menu.press("Minus_Button"));
    EXPECT_EQ(menu.text("Go_To_Level_Text"), "4");
    EXPECT_EQ(menu.audio().oneShotCount("ui"), 6);
    ASSERT_TRUE(menu.press("Go_To_Button"));
    menu.frames(1);
    EXPECT_EQ(menu.levelLabel(), "Level : 5");
}

// --- Settings -------------------------------------------------------------------------------

TEST(MenuSettings, TheGearOpensThePanelAndItsCloseButtonShutsIt) {
    Menu menu;
    menu.pastCover();
    EXPECT_FALSE(menu.shown("Settings_Pannel"));
    ASSERT_TRUE(menu.press("Settings_Button"));
    EXPECT_TRUE(menu.shown("Settings_Pannel"));
    // The panel is modal: play behind it does not answer.
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    EXPECT_TRUE(menu.inMenu());
    ASSERT_TRUE(menu.press("Close_Settings_Button"));
    EXPECT_FALSE(menu.shown("Settings_Pannel"));
    ASSERT_TRUE(menu.press("Settings_Button"));
    EXPECT_TRUE(menu.shown("Settings_Pannel"));
}

TEST(MenuSettings, ResetZeroesTheBestScoreAndLeavesTheOtherFourKeys) {
    const Stored before{{keys::kMissionMode, 1},
                        {keys::kCurrentLevel, 17},
                        {keys::kHighScore, 321},
                        {keys::kForcedAdCounter, 2},
                        {keys::kVolume, 1}};
    Menu menu(before);
    menu.pastCover();
    EXPECT_EQ(menu.text("High_Score_Text"), "321");
    ASSERT_TRUE(menu.press("Settings_Button"));
    ASSERT_TRUE(menu.press("Reset_Button"));
    EXPECT_EQ(menu.store().read(keys::kHighScore), 0);
    for (const auto& [key, value] : before) {
        if (key != keys::kHighScore) {
            EXPECT_EQ(menu.store().read(key), value) << key;
        }
    }
    // The text keeps the old value until the menu is loaded again.
    EXPECT_EQ(menu.text("High_Score_Text"), "321");
    ASSERT_TRUE(menu.press("Close_Settings_Button"));
    ASSERT_TRUE(menu.press("Go_To_Button"));
    menu.frames(1);
    EXPECT_EQ(menu.text("High_Score_Text"), "0");
}

struct SoundCase {
    std::int32_t volume;       // stored before the menu starts
    float startDb;             // the mixer once the menu has started
    const char* startIcon;     // the switch once the menu has started
    std::int32_t afterVolume;  // after one press of the switch
    float afterDb;
    const char* afterIcon;
};

std::ostream& operator<<(std::ostream& out, const SoundCase& c) {
    return out << "Volume " << c.volume;
}

class MenuSoundSwitch : public testing::TestWithParam<SoundCase> {};

TEST_P(MenuSoundSwitch, FlipsTheStoredVolumeAndMutesEverySoundThroughTheMixer) {
    const SoundCase& c = GetParam();
    Menu menu({{keys::kVolume, c.volume}});
    menu.audio().setMasterVolumeDb(-12.0f);  // left by someone else: only 0 and 1 change it
    menu.pastCover();
    EXPECT_EQ(menu.audio().masterVolumeDb(), c.startDb);
    EXPECT_EQ(menu.soundIcon(), c.startIcon);
    ASSERT_TRUE(menu.press("Settings_Button"));
    ASSERT_TRUE(menu.press("Sound_Button"));
    EXPECT_EQ(menu.store().read(keys::kVolume), c.afterVolume);
    EXPECT_EQ(menu.audio().masterVolumeDb(), c.afterDb);
    EXPECT_EQ(menu.soundIcon(), c.afterIcon);
}

INSTANTIATE_TEST_SUITE_P(
    StoredVolumes, MenuSoundSwitch,
    testing::Values(SoundCase{0, 0.0f, "ui_icon_sound_on", 1, -80.0f, "ui_icon_sound_off"},
                    SoundCase{1, -80.0f, "ui_icon_sound_off", 0, 0.0f, "ui_icon_sound_on"},
                    SoundCase{2, -12.0f, "ui_icon_sound_on", 2, -12.0f, "ui_icon_sound_on"},
                    SoundCase{-1, -12.0f, "ui_icon_sound_on", -1, -12.0f, "ui_icon_sound_on"}),
    [](const auto& p) { return numberName("Volume", p.param.volume); });

TEST(MenuSoundSwitch, TwoPressesGoBackToSound) {
    Menu menu;
    menu.pastCover();
    ASSERT_TRUE(menu.press("Settings_Button"));
    ASSERT_TRUE(menu.press("Sound_Button"));
    ASSERT_TRUE(menu.press("Sound_Button"));
    EXPECT_EQ(menu.store().read(keys::kVolume), 0);
    EXPECT_EQ(menu.audio().masterVolumeDb(), 0.0f);
}

// Headless, the browser service traces the address and opens nothing: the panel says so.
TEST(MenuLinks, EachLinkGoesToTheBrowserServiceAndAFailureIsShown) {
    Menu menu;
    const std::string file = test::scratchFile("tw_menu_links.jsonl");
    ASSERT_TRUE(menu.engine().trace().open(file, menu.engine().diag()));
    menu.pastCover();
    ASSERT_TRUE(menu.press("Settings_Button"));
    EXPECT_FALSE(menu.shown("Link_Failed_Text"));
    ASSERT_TRUE(menu.press("Privacy_Policy_Button"));
    EXPECT_TRUE(menu.shown("Link_Failed_Text"));
    ASSERT_TRUE(menu.press("Terms_Of_Use_Button"));
    EXPECT_TRUE(menu.inMenu());
    std::ifstream in(file);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pages shipped with the game, which are there to open.
    const MenuSceneOptions shipped;
    for (const std::string& url : {shipped.privacyPolicy, shipped.termsOfUse}) {
        EXPECT_NE(trace.find("\"url\":\"" + url + "\""), std::string::npos) << trace;
        const auto page = FileUrl::pathOf(url);
        ASSERT_TRUE(page) << url;
        EXPECT_TRUE(std::filesystem::is_regular_file(*page)) << *page;
        EXPECT_TRUE(LocalBrowser::opens(url)) << url;
    }
    std::remove(file.c_str());
}

// A browser that answers as told and remembers what it was asked to open.
class ScriptedBrowser final : public Browser {
public:
    bool open(const std::string& url) override {
        asked.push_back(url);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> asked;
};

TEST(MenuLinks, TheMessageGoesOnceALinkOpens) {
    test::SceneRig rig;
    ScriptedBrowser browser;
    Scene scene{kMenuSceneName,
                Services{rig.time, rig.input, rig.random, rig.store, rig.audio, rig.sounds,
                         rig.trace, rig.ads, rig.analytics, rig.social, rig.notifications, browser,
                         rig.diag, [](const std::string&) {}, [] {}}};
    buildMenuScene(scene);
    scene.load();
    const auto tap = [&](const char* name) {
        const Vec2 at = scene.findAny(name)->getComponent<UiButton>()->canvasRect().center();
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            rig.input.beginFrame();
            rig.input.inject({0, phase, at});
            rig.input.endEvents();
            scene.frame(1.0f / 60.0f);
        }
    };
    for (int i = 0; i < kPastCover; ++i) {
        scene.frame(1.0f / 60.0f);
    }
    tap("Settings_Button");
    browser.answer = false;
    tap("Terms_Of_Use_Button");
    const GameObject& message = *scene.findAny("Link_Failed_Text");
    EXPECT_TRUE(message.activeInHierarchy());
    browser.answer = true;
    tap("Privacy_Policy_Button");
    EXPECT_FALSE(message.activeInHierarchy());
    const MenuSceneOptions shipped;
    EXPECT_EQ(browser.asked, (std::vector<std::string>{shipped.termsOfUse, shipped.privacyPolicy}));
}

// --- Back key and quit ------------------------------------------------------------------------

TEST(MenuBackKey, OpensTheQuitConfirmationAndHidesPlayUntilNo) {
    Menu menu;
    menu.pastCover();
    EXPECT_FALSE(menu.shown("Quit_Pannel"));
    menu.back();
    EXPECT_TRUE(menu.shown("Quit_Pannel"));
    EXPECT_FALSE(menu.shown("Tap_To_Play_Button"));
    EXPECT_FALSE(menu.press("Tap_To_Play_Button"));
    menu.back();  // again: it stays
    EXPECT_TRUE(menu.shown("Quit_Pannel"));
    ASSERT_TRUE(menu.press("No_Button"));
    EXPECT_FALSE(menu.shown("Quit_Pannel"));
    EXPECT_TRUE(menu.shown("Tap_To_Play_Button"));
    EXPECT_FALSE(menu.engine().quitRequested());
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    EXPECT_EQ(menu.scene().name(), kGameSceneName);
}

TEST(MenuBackKey, YesQuitsTheGame) {
    Menu menu;
    menu.pastCover();
    menu.back();
    ASSERT_TRUE(menu.press("Yes_Button"));
    EXPECT_TRUE(menu.engine().quitRequested());
}

// --- Start: cover, analytics, time, bird, clouds ----------------------------------------------

TEST(MenuInputCover, TakesEveryTouchForTwoSecondsOfRealTime) {
    Menu menu({{keys::kMissionMode, kEndlessMode}});
    menu.frames(10);
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    ASSERT_TRUE(menu.press("Settings_Button"));
    EXPECT_TRUE(menu.inMenu());
    EXPECT_FALSE(menu.shown("Settings_Pannel"));
    EXPECT_TRUE(menu.shown("Input_Saver"));
    menu.frames(119 - 14);  // frame 119 of the menu: 1.98 s
    EXPECT_TRUE(menu.shown("Input_Saver"));
    menu.frames(2);
    EXPECT_FALSE(menu.shown("Input_Saver"));
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    EXPECT_EQ(menu.store().read(keys::kMissionMode), kMissionModeOn);
}

// A first launch's taps in the first two seconds, where an extra endless entry of ours once
// lay over the cover and stored endless mode at level 1: the cover takes them all, and endless
// play is reached only through Play once every mission is won.
TEST(MenuInputCover, NoEntryLiesOverItAndEndlessIsOnlyPlayedOnceEveryMissionIsWon) {
    Menu menu({{keys::kMissionMode, kMissionModeOn}});
    std::string error;
    auto script = InputScript::parse(
        "10 press Endless_Button\n12 0 began 270 812\n13 0 ended 270 812\n"
        "20 0 began 270 700\n21 0 ended 270 700\n",
        error);
    ASSERT_TRUE(script) << error;
    menu.engine().setInputScript(std::move(*script));
    menu.frames(60);
    EXPECT_TRUE(menu.inMenu());
    EXPECT_EQ(menu.scene().findAny("Endless_Button"), nullptr);
    EXPECT_EQ(menu.store().read(keys::kMissionMode), kMissionModeOn);
    menu.frames(kPastCover - 60);
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    EXPECT_EQ(menu.scene().name(), kGameSceneName);
    EXPECT_EQ(menu.store().read(keys::kMissionMode), kMissionModeOn) << "level 1 is a mission";
}

TEST(MenuStart, PutsThePausedGameBackToFullSpeed) {
    Menu menu;
    menu.pastCover();
    ASSERT_TRUE(menu.press("Tap_To_Play_Button"));
    menu.engine().time().setSpeed(0.5f, 0.01f);
    menu.engine().time().setPaused(true);
    menu.engine().loadScene(kMenuSceneName);
    menu.frames(2);  // loaded at the end of the first, started in the second
    EXPECT_TRUE(menu.inMenu());
    EXPECT_FALSE(menu.engine().time().paused());
    EXPECT_EQ(menu.engine().time().timeScale(), 1.0f);
}

TEST(MenuAnalytics, SendsTheLoadEventWithItsFourParametersAtEveryStart) {
    Menu menu;
    menu.frames(1);
    auto sent = menu.events("main_screen_load");
    ASSERT_EQ(sent.size(), 1u);
    const auto& p = sent[0].parameters;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].name, "date");
    ASSERT_TRUE(std::holds_alternative<std::string>(p[0].value));
    EXPECT_FALSE(std::get<std::string>(p[0].value).empty());
    EXPECT_EQ(p[1].name, "level");
    EXPECT_EQ(p[1].value, (AnalyticsService::Parameter{"", std::int64_t(0)}.value));
    EXPECT_EQ(p[2].name, "category");
    EXPECT_EQ(p[2].value, (AnalyticsService::Parameter{"", std::string("game")}.value));
    EXPECT_EQ(p[3].name, "action");
    EXPECT_EQ(p[3].value,
              (AnalyticsService::Parameter{"", std::string("main_screen_loaded")}.value));
    EXPECT_TRUE(menu.events("Notification_Clicked").empty());

    menu.pastCover();
    ASSERT_TRUE(menu.press("Go_To_Button"));
    menu.frames(1);
    EXPECT_EQ(menu.events("main_screen_load").size(), 2u);
}

TEST(MenuAnalytics, ReportsTheNotificationThatOpenedTheAppAtEveryStart) {
    Menu menu({}, NotificationService::Opened{7, "Continue your streak! Tap to play now!"});
    menu.frames(1);
    const auto& recent = menu.engine().analytics().recent();
    ASSERT_GE(recent.size(), 2u);
    EXPECT_EQ(recent[recent.size() - 2].name, "Notification_Clicked");  // before the load event
    EXPECT_EQ(recent.back().name, "main_screen_load");
    const auto clicked = menu.events("Notification_Clicked");
    ASSERT_EQ(clicked.size(), 1u);
    ASSERT_EQ(clicked[0].parameters.size(), 1u);
    EXPECT_EQ(clicked[0].parameters[0].name, "Notification Text");
    EXPECT_EQ(
        clicked[0].parameters[0].value,
        (AnalyticsService::Parameter{"", std::string("Continue your streak! Tap to play now!")}
             .value));
    menu.pastCover();
    ASSERT_TRUE(menu.press("Go_To_Button"));
    menu.frames(1);
    EXPECT_EQ(menu.events("Notification_Clicked").size(), 2u);
}

TEST(MenuBird, BouncesOnItsBrickToTheSameHeightForEver) {
    Menu menu;
    const GameObject& bird = *menu.scene().findAny("MenuBall");
    const GameObject& brick = *menu.scene().findAny("MenuBrick");
    std::vector<float> tops;
    float top = -1e9f;
    float lowest = 1e9f;
    bool rising = false;
    float lastY = bird.position().y;
    for (int i = 0; i < 60 * 8; ++i) {
        menu.frames(1);
        const float y = bird.position().y;
        lowest = std::min(lowest, y);
        top = std::max(top, y);
        if (rising && y < lastY) {  // just past the top
            tops.push_back(top);
            top = -1e9f;
        }
        rising = y > lastY;
        lastY = y;
    }
    // The first top is where it was let go; every later one is a bounce's.
    ASSERT_GE(tops.size(), 8u);
    for (std::size_t i = 2; i < tops.size(); ++i) {
        EXPECT_NEAR(tops[i], tops[1], 0.3f) << i;
    }
    EXPECT_GT(lowest, brick.position().y);  // it never falls through
    EXPECT_GT(tops[1], brick.position().y + 2.5f);
}

TEST(MenuClouds, PartAtTheStartAndAreGoneInASecond) {
    Menu menu;
    const GameObject& right = *menu.scene().findAny("Cloud1_Panel");
    const GameObject& left = *menu.scene().findAny("Cloud2_Panel");
    const GameObject& down = *menu.scene().findAny("Cloud3_Panel");
    const Vec3 r0 = right.localPosition();
    const Vec3 l0 = left.localPosition();
    const Vec3 d0 = down.localPosition();
    menu.frames(62);
    EXPECT_FLOAT_EQ(right.localPosition().x, r0.x + 2000.0f);
    EXPECT_FLOAT_EQ(right.localPosition().y, r0.y);
    EXPECT_FLOAT_EQ(left.localPosition().x, l0.x - 2000.0f);
    EXPECT_FLOAT_EQ(down.localPosition().y, d0.y + 2000.0f);
    EXPECT_FLOAT_EQ(down.localPosition().x, d0.x);
}

}  // namespace
}  // namespace tw
