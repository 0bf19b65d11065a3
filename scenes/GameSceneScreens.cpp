#include <string>

#include "missions/Alphabet_Spawner.h"
#include "missions/BriefingGoal.h"
#include "missions/InGameMissionDetails.h"
#include "pickups/CoinHandler.h"
#include "platform/UiAnimator.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "play/GameManager.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "screens/ButtonHandler.h"
#include "screens/FeedbackEffects.h"
#include "screens/GUIHandler.h"
#include "screens/GameCompleteState_Script.h"
#include "screens/PowerUpTips.h"
#include "screens/RunSummary.h"
#include "services/Ad_Manager.h"
#include "services/Social_Manager.h"

namespace tw {

namespace {

using namespace ui;

// Draw layers of the screens, back to front (over the play field).
constexpr int kHud = ui_layer::kHud;
constexpr int kHint = ui_layer::kHud + 10;
constexpr int kClouds = ui_layer::kHud + 50;
constexpr int kConfetti = ui_layer::kPanels - 1;
constexpr int kEndPanel = ui_layer::kPanels;
constexpr int kCongrats = ui_layer::kPanels + 5;
constexpr int kIntro = ui_layer::kPanels + 10;
constexpr int kBriefing = ui_layer::kPanels + 12;
constexpr int kBackdrop = ui_layer::kPanels + 15;
constexpr int kPausePanels = ui_layer::kPanels + 20;
constexpr int kAdBreakBackdrop = ui_layer::kPanels + 25;
constexpr int kAdBreak = ui_layer::kPanels + 30;

struct IntroPage {
    const char* object;
    const char* title;
    const char* line1;
    const char* line2;
    const char* picture;
};

constexpr IntroPage kIntroPages[] = {
    {"Mission_Collect_Berries_Screen", "Collect Berries", "Catch berries as you bounce.",
     "Reach the target to win.", "ui_intro_berries"},
    {"Mission_Survive_Screen", "Survive", "Stay on the solid bricks", "until the time runs out.",
     "ui_intro_survive"},
    {"Mission_Collect_Berries_In_Time_Screen", "Berries in Time", "Collect the target",
     "before the time runs out.", "ui_intro_time"},
    {"Mission_Collect_Letter_Screen", "Collect Letters", "Pick up every letter",
     "of the word shown.", "ui_intro_letters"},
    {"Mission_Collect_Berries_With_Magnet_Screen", "Magnet Berries", "Only berries the magnet",
     "pulls in count. Grab it!", "ui_intro_magnet"},
    {"Endless_Mode_Screen", "Endless", "Bounce as long as you can.",
     "Every berry counts to your best.", "ui_intro_endless"},
};

}  // namespace

void buildScreens(Scene& scene, GameSceneParts& parts, bool keyHints) {
    using namespace kit;
    Kit k{scene};
    GameObject& canvas = object(scene, "Canvas");
    auto& buttons = canvas.addComponent<ButtonHandler>();
    auto& gui = object(scene, "GUIHandler").addComponent<GUIHandler>();
    auto& state = object(scene, "GameCompleteState").addComponent<GameCompleteState_Script>();
    auto& ads = object(scene, "Ad_Manager").addComponent<Ad_Manager>();
    auto& social = object(scene, "Social_Manager").addComponent<Social_Manager>();
    parts.gui = &gui;
    parts.buttons = &buttons;
    parts.ads = &ads;
    parts.gameComplete = &state;

    // The heads-up display, under the in-play overlay; the banner strip, when there is one,
    // sits above it at the top of the canvas.
    GameObject& hud = k.node("On_Screen_Display", &canvas);
    UiButton& pause = k.button(
        "Pause_Button", &hud, {{432, 88}, {84, 84}}, "Paused_Button",
        [&buttons] { buttons.Paused_Button(); }, kHud);
    pause.onPauseKey = true;
    k.image(pause.gameObject(), "ui_button_round", {{432, 88}, {84, 84}}, kHud);
    k.image(pause.gameObject(), "ui_icon_pause", {{436, 92}, {76, 76}}, kHud);
    UiImage& berryIcon =
        k.image(k.node("Fish_Gui_Display", &hud), "ui_icon_berry", {{28, 96}, {60, 60}}, kHud);
    TextLabel& score =
        k.label(k.node("ScoreText", &hud), "0", {96, 126}, 52, kHud, TextAlign::Left);
    score.color = {255, 244, 214, 255};

    GameObject& target = k.node("Target_Display_Panel", &hud);
    k.image(target, "ui_target_panel", {{170, 90}, {200, 80}}, kHud);
    k.darkLabel(target, "Target", {270, 114}, 22, kHud);  // dark on the cream plate
    TextLabel& targetValue =
        k.label(k.node("Target_Value_Text", &target), "0", {270, 146}, 34, kHud);

    GameObject& timer = k.node("Timer_Panel", &hud);
    // The timer and the word sit in the strip under the brick row: at the top of its jump the
    // bird covered them.
    k.image(timer, "ui_icon_clock", {{28, 884}, {56, 56}}, kHud);
    k.image(timer, "ui_bar_back", {{94, 894}, {330, 36}}, kHud);
    UiImage& goldLine =
        k.image(k.node("Timer_Gold_Line", &timer), "ui_bar_gold", {{94, 894}, {330, 36}}, kHud);
    GameObject& seconds = k.node("Timer_Seconds_Text", &timer);
    // Right-aligned: with the face's digits all one width, "9.8" keeps the place of "12.3"'s end.
    k.label(seconds, "", {516, 912}, 30, kHud, TextAlign::Right);

    GameObject& word = k.node("Word_To_Collect_Panel", &hud);
    Alphabet_Spawner& letters = *parts.letters;
    for (std::size_t i = 0; i < Alphabet_Spawner::kSlots; ++i) {
        GameObject& slot = k.node("Word_Slot" + std::to_string(i + 1), &word);
        const float x = 25.0f + float(i) * 62.0f;
        letters.Alphabet_Background_Image[i] =
            &k.image(slot, "ui_word_slot", {{x, 878}, {56, 64}}, kHud);
        letters.Word_to_Collect[i] = &k.darkLabel(slot, "", {x + 28, 908}, 36, kHud);
        letters.Tick_Image[i] = &k.image(slot, "ui_tick", {{x + 30, 914}, {32, 32}}, kHud);
    }
    letters.jsondatacontroller = parts.mission;
    letters.sound_manager = parts.sound;
    letters.gamemanager = parts.gameManager;

    GameObject& record = object(scene, "NewRecord", "Untagged", &canvas);
    // Under the brick row, where it covers neither the bird nor the score.
    k.image(record, "ui_new_record", {{110, 870}, {320, 76}}, kHud);
    k.label(record, "New Record!", {270, 906}, 34, kHud).color = {255, 236, 150, 255};

    // Feedback: what flies and bursts when something happens in play, and the power-up badge.
    auto& effects = object(scene, "FeedbackEffects").addComponent<FeedbackEffects>();
    for (std::size_t i = 0; i < FeedbackEffects::kFlights; ++i) {
        GameObject& f = k.node("Effect" + std::to_string(i + 1), &canvas);
        k.image(f, "", {{0, 0}, {1, 1}}, kHud + 20);
        k.label(f, "", {0, 0}, 40, kHud + 20).color = {255, 236, 150, 255};
        effects.flights[i] = &f;
    }
    GameObject& badge = k.node("PowerUp_Badge", &hud);
    effects.badgeIcon = &k.image(badge, "powerup_guard", {{28, 170}, {52, 52}}, kHud);
    effects.badgeText = &k.label(badge, "", {88, 196}, 28, kHud, TextAlign::Left);
    effects.badgeIcon->enabled = false;
    effects.badgeText->enabled = false;
    effects.ball = parts.testBall;
    effects.manager = parts.gameManager;
    effects.mission = parts.mission;
    effects.letterPickup = parts.letters;
    effects.score = &score;
    effects.counterAt = {58, 126};
    effects.letterSlotX0 = 53.0f;
    effects.letterSlotDx = 62.0f;
    effects.letterSlotY = 908.0f;
    effects.fieldLayer = kHud + 20;
    effects.overPanels = kEndPanel + 3;

    // The first-time tip of each power-up: plain pictures and text, so touches go through.
    auto& tips = object(scene, "PowerUpTips").addComponent<PowerUpTips>();
    GameObject& tip = k.node("PowerUp_Tip", &canvas);
    k.image(tip, "ui_panel_small", {{30, 236}, {480, 96}}, kHint);
    tips.title = &k.darkLabel(tip, "", {270, 266}, 26, kHint);
    tips.line = &k.darkLabel(tip, "", {270, 302}, 22, kHint);
    tips.line->bold = false;
    tips.tip = &tip;
    tips.pickups = {parts.guardPower, parts.slowMotionPower, parts.magnetPower, parts.bonusBag};

    // The how-to-play hint.
    GameObject& hint = k.node("Intro_Pannel", &canvas);
    // Above the brick row, never over it.
    k.image(hint, "ui_hint_tap", {{30, 470}, {480, 200}}, kHint);
    k.label(hint, "Tap left or right to change lanes", {270, 696}, 26, kHint);
    if (keyHints) {
        k.label(hint, "or use the arrow keys or D-pad", {270, 732}, 26, kHint);
    }

    // The four cover clouds hide the play field when the scene opens.
    GameObject* clouds[4] = {};
    const Vec3 cloudAt[4] = {{210, -60, 0}, {-290, -60, 0}, {-290, 420, 0}, {210, 420, 0}};
    for (int i = 0; i < 4; ++i) {
        GameObject& c = k.node("Cloud" + std::to_string(i + 1) + "_Panel", &canvas);
        c.setLocalPosition(cloudAt[i]);
        k.image(c, "ui_cloud_cover_" + std::to_string(i + 1), {{0, 0}, {620, 560}}, kClouds);
        clouds[i] = &c;
    }

    GameObject& confetti = k.node("Confetti", &canvas);
    k.image(confetti, "ui_confetti", {{0, 0}, {540, 960}}, kConfetti);

    // The end-of-run panel: headline, score and best, the retry countdown and three groups of
    // buttons (won, lost, the continue offer).
    GameObject& end =
        k.panel("Mission_Finished_GUI_Panel", &canvas, {{0, 0}, {540, 960}}, true, kEndPanel);
    k.panelOf(end).dimLayer = kConfetti - 1;  // the confetti falls in front of the dimming
    k.image(end, "ui_panel", {{50, 200}, {440, 560}}, kEndPanel);
    k.image(end, "ui_ribbon", {{40, 156}, {460, 104}}, kEndPanel);
    TextLabel& headline = k.label(end, "", {270, 202}, 34, kEndPanel);
    GameObject& scoreHolder = k.node("End_ScoreText_display", &end);
    k.label(scoreHolder, "Game Over", {270, 202}, 40, kEndPanel);
    k.darkLabel(scoreHolder, "Score", {170, 290}, 28, kEndPanel);
    TextLabel& endScore =
        k.darkLabel(k.node("End_ScoreText", &scoreHolder), "0", {170, 330}, 56, kEndPanel);
    GameObject& bestHolder = k.node("HighScoreText_display", &end);
    k.darkLabel(bestHolder, "Best", {370, 290}, 28, kEndPanel);
    TextLabel& best =
        k.darkLabel(k.node("HighScoreText", &bestHolder), "0", {370, 330}, 56, kEndPanel);
    // The body: what happened in the run.
    GameObject& summaryHolder = k.node("Run_Summary", &end);
    // On an object that is always active: it counts the seconds of play.
    auto& summary = object(scene, "RunSummary").addComponent<RunSummary>();
    summary.progress = &k.darkLabel(summaryHolder, "", {270, 306}, 28, kEndPanel);
    summary.cause = &k.darkLabel(summaryHolder, "", {270, 356}, 26, kEndPanel);
    summary.cause->bold = false;
    summary.causeYMission = 356.0f;
    summary.causeYEndless = 386.0f;
    summary.mission = parts.mission;
    summary.manager = parts.gameManager;
    summary.ball = parts.testBall;
    gui.run_summary = &summary;
    GameObject& offer = k.panel("Continue_Offer", &end, {{120, 420}, {300, 88}}, false, kEndPanel);
    UiButton& cont = k.bigButton(
        "Continue_Button", &offer, {120, 420}, "ui_button_blue", "ui_icon_video", "Continue",
        "Continue_Game_Function", [&buttons] { buttons.Continue_Game_Function(); }, kEndPanel, 300);
    k.panelOf(offer).defaultButton = &cont;

    GameObject& won =
        k.panel("Finish_Buttons_Won", &end, {{150, 540}, {240, 200}}, false, kEndPanel);
    UiButton& next = k.bigButton(
        "Mission_Next_Button", &won, {150, 540}, "ui_button_green", "ui_icon_next", "Next",
        "Mission_Next_Button", [&buttons] { buttons.Mission_Next_Button(); }, kEndPanel);
    k.panelOf(won).defaultButton = &next;
    k.bigButton(
        "Home_Button_Won", &won, {150, 648}, "ui_button_orange", "ui_icon_home", "Home",
        "homeButtonforscene2", [&buttons] { buttons.homeButtonforscene2(); }, kEndPanel);

    GameObject& lost =
        k.panel("Finish_Buttons_Lost", &end, {{150, 540}, {240, 200}}, false, kEndPanel);
    UiButton& retry = k.bigButton(
        "Retry_Button", &lost, {150, 540}, "ui_button_green", "ui_icon_retry", "Retry",
        "replayButton", [&buttons] { buttons.replayButton(); }, kEndPanel);
    k.panelOf(lost).defaultButton = &retry;
    // The countdown stands where retry will come, in the group of a lost run.
    TextLabel& countdown =
        k.label(k.node("Count_Down_Text", &lost), "3", {270, 584}, 80, kEndPanel);
    effects.countdown = &countdown;
    k.bigButton(
        "Home_Button_Lost", &lost, {150, 648}, "ui_button_orange", "ui_icon_home", "Home",
        "homeButtonforscene2", [&buttons] { buttons.homeButtonforscene2(); }, kEndPanel);

    // The settings corner of the end screens: a gear that slides out the exit button.
    GameObject& settings = k.node("Settings_Pannel", &canvas);
    UiButton& gear = k.roundButton(
        "Settings_Button", &settings, {28, 88}, "ui_icon_settings", "Display_Settings_inner_pannel",
        [&buttons] { buttons.Display_Settings_inner_pannel(); }, kEndPanel + 1);
    GameObject& inner = k.node("Settings_Pannel_Inner", &settings);
    k.roundButton(
        "Exit_Button", &inner, {108, 80}, "ui_icon_exit", "ExitGame",
        [&buttons] { buttons.ExitGame(); }, kEndPanel + 1);
    auto& animator = settings.addComponent<UiAnimator>();
    animator.bind("Settings_Trigger", [&scene, &inner] {
        // The exit button slides out beside the gear, clear of the panel's ribbon below.
        inner.setLocalPosition({-40, 0, 0});
        scene.tweens().moveX(inner, 0.0f, 0.25f);
    });

    GameObject& congrats = k.node("Congrats_Screen", &canvas);
    // In the panel's body, between its ribbon and its buttons.
    k.image(congrats, "ui_congrats", {{150, 264}, {240, 210}}, kCongrats);
    k.darkLabel(congrats, "Every mission done!", {270, 506}, 26, kCongrats);  // on the cream

    // The introduction pages, one per mission kind and one for endless play.
    GameObject& intro =
        k.panel("Mission_Detail_Screen_Panel", &canvas, {{0, 0}, {540, 960}}, true, kIntro);
    GameObject* pages[6] = {};
    for (int i = 0; i < 6; ++i) {
        const IntroPage& p = kIntroPages[i];
        // The card lies within the briefing's panel, which covers it while the briefing is up.
        GameObject& page = k.panel(p.object, &intro, {{30, 200}, {480, 580}}, false, kIntro);
        k.image(page, "ui_intro_card", {{30, 200}, {480, 580}}, kIntro);
        k.darkLabel(page, p.title, {270, 256}, 44, kIntro);
        k.image(page, p.picture, {{165, 292}, {210, 175}}, kIntro);
        k.darkLabel(page, p.line1, {270, 500}, 26, kIntro).bold = false;
        k.darkLabel(page, p.line2, {270, 538}, 26, kIntro).bold = false;
        UiButton& play = k.bigButton(
            std::string("Tap_To_Play_") + std::to_string(i + 1), &page, {150, 620},
            "ui_button_green", "ui_icon_play", "Play", "Tap_to_Play_ingame",
            [&buttons] { buttons.Tap_to_Play_ingame(); }, kIntro);
        k.panelOf(page).defaultButton = &play;
        page.setActive(false);
        pages[i] = &page;
    }

    // The mission briefing, over the introduction page: the level's goal, then play.
    GameObject& briefing =
        k.panel("Mission_Details_Screen_Panel", &canvas, {{0, 0}, {540, 960}}, true, kBriefing);
    k.image(briefing, "ui_panel", {{30, 200}, {480, 580}}, kBriefing);
    k.image(briefing, "ui_ribbon", {{40, 156}, {460, 104}}, kBriefing);
    k.label(briefing, "Level", {256, 202}, 40, kBriefing, TextAlign::Right);
    TextLabel& levelNumber = k.label(k.node("Player_Level_Number_Text", &briefing), "", {272, 202},
                                     40, kBriefing, TextAlign::Left);
    TextLabel& missionName =
        k.darkLabel(k.node("Mission_Name_Text", &briefing), "", {270, 284}, 22, kBriefing);
    missionName.bold = false;
    auto& goal = briefing.addComponent<BriefingGoal>();
    goal.mission = parts.mission;
    goal.words = &k.darkLabel(k.node("Goal_Words_Text", &briefing), "", {270, 318}, 24, kBriefing);
    goal.words->bold = false;
    k.darkLabel(briefing, "Goal", {270, 356}, 28, kBriefing);
    TextLabel& objective = k.darkLabel(k.node("Mission_Objective_Value_Text", &briefing), "",
                                       {270, 404}, 52, kBriefing);
    TextLabel& berriesLabel = k.darkLabel(k.node("Berries_To_Collect_Count_Text", &briefing),
                                          "berries", {270, 446}, 24, kBriefing);
    TextLabel& timeLabel = k.darkLabel(k.node("Mission_Objective_Time_Text", &briefing), "seconds",
                                       {270, 536}, 24, kBriefing);
    TextLabel& timeValue = k.darkLabel(k.node("Mission_Objective_Value_Time_Text", &briefing), "",
                                       {270, 496}, 44, kBriefing);
    auto& details = briefing.addComponent<InGameMissionDetails>();
    UiButton& briefingPlay = k.bigButton(
        "InGame_Play_Button", &briefing, {150, 580}, "ui_button_green", "ui_icon_play", "Play",
        "InGamePlayButton", [&details] { details.InGamePlayButton(); }, kBriefing);
    k.bigButton(
        "InGame_Back_Button", &briefing, {150, 680}, "ui_button_orange", "ui_icon_home", "Menu",
        "InGameBackButton", [&details] { details.InGameBackButton(); }, kBriefing);
    k.panelOf(briefing).defaultButton = &briefingPlay;
    details.Mission_details_Screen_Panel = &briefing;
    details.player_level_number_text = &levelNumber;
    details.mission_name_text = &missionName;
    details.mission_objective_value_text = &objective;
    details.mission_objective_value_time_text = &timeValue;
    details.berries_to_collect_count_text = &berriesLabel;
    details.mission_objective_time_text = &timeLabel;
    details.jsondatacontroller = parts.mission;
    parts.briefing = &details;

    // Pause and quit, over a backdrop that dims the game.
    k.panel("Back_Pannel", &canvas, {{0, 0}, {540, 960}}, true, kBackdrop);
    GameObject& pausePanel =
        k.panel("Pause_Pannel", &canvas, {{50, 330}, {440, 300}}, false, kPausePanels);
    k.image(pausePanel, "ui_panel_small", {{50, 330}, {440, 300}}, kPausePanels);
    k.darkLabel(pausePanel, "Paused", {270, 370}, 48, kPausePanels);
    UiButton& resume = k.bigButton(
        "Resume_Button", &pausePanel, {120, 480}, "ui_button_green", "ui_icon_play", "Resume",
        "Resume_Button_Function", [&buttons] { buttons.Resume_Button_Function(); }, kPausePanels,
        300);
    k.panelOf(pausePanel).defaultButton = &resume;
    resume.onPauseKey = true;

    GameObject& quitPanel =
        k.panel("Quit_Pannel", &canvas, {{50, 330}, {440, 300}}, false, kPausePanels);
    k.image(quitPanel, "ui_panel_small", {{50, 330}, {440, 300}}, kPausePanels);
    k.darkLabel(quitPanel, "Leave this run?", {270, 380}, 40, kPausePanels);
    k.bigButton(
        "Yes_Button", &quitPanel, {86, 490}, "ui_button_orange", nullptr, "Yes", "Yes_Button",
        [&buttons] { buttons.Yes_Button(); }, kPausePanels, 174);
    UiButton& no = k.bigButton(
        "No_Button", &quitPanel, {280, 490}, "ui_button_green", nullptr, "No", "No_Button",
        [&buttons] { buttons.No_Button(); }, kPausePanels, 174);
    k.panelOf(quitPanel).defaultButton = &no;

    // The ad break, while a rewarded video is on its way.
    GameObject& adBreakBack =
        k.panel("Ad_Break_Back_Pannel", &canvas, {{0, 0}, {540, 960}}, true, kAdBreakBackdrop);
    GameObject& adBreak =
        k.panel("Ad_Break_Pannel", &canvas, {{50, 330}, {440, 300}}, false, kAdBreak);
    k.image(adBreak, "ui_panel_small", {{50, 330}, {440, 300}}, kAdBreak);
    k.darkLabel(adBreak, "Getting your video", {270, 400}, 34, kAdBreak);
    k.darkLabel(adBreak, "ready...", {270, 444}, 34, kAdBreak);
    // On the end panel rather than the ad break: a video that fails to play has closed the
    // break already, and the message must still be seen (over the break while it is up).
    GameObject& network = k.node("Check_Network_Text", &end);
    k.image(network, "", {{84, 488}, {372, 100}}, kAdBreak).color = {255, 228, 220, 255};
    k.darkLabel(network, "No video right now.", {270, 518}, 26, kAdBreak);
    k.darkLabel(network, "Check your connection.", {270, 556}, 26, kAdBreak);
    UiButton& closeBreak = k.roundButton(
        "Close_Ad_Break_Button", &adBreak, {416, 300}, "ui_icon_close", "Close_Ad_Break_Button",
        [&buttons] { buttons.Close_Ad_Break_Button(); }, kAdBreak);
    k.panelOf(adBreak).defaultButton = &closeBreak;
    network.setActive(false);

    // Wiring.
    TestBall& ball = *parts.testBall;
    ball.guihandler = &gui;
    ball.ScoreText = &score;
    ball.NewRecord = &record;
    parts.gameManager->guihandler = &gui;
    parts.gameManager->Timer_Gold_Line = &goldLine;
    parts.gameManager->timer_seconds_text = &seconds;
    parts.gameManager->Target_Value_Text = &targetValue;

    gui.sound_manager = parts.sound;
    gui.gamecompletestate = &state;
    gui.admanager = &ads;
    gui.Analytics_Manager = parts.analytics;
    gui.social_manager = &social;
    gui.settings_pannel = &settings;
    gui.Confetti = &confetti;
    gui.testball = parts.player;
    gui.pause_button = &pause.gameObject();
    gui.jsondatacontroller = parts.mission;
    gui.cloud1_Panel = clouds[0];
    gui.cloud2_Panel = clouds[1];
    gui.cloud3_Panel = clouds[2];
    gui.cloud4_Panel = clouds[3];
    gui.mission_Finished_GUI_Panel = &end;
    gui.Finish_Mission_Panel_Buttons = {&won, &lost, &offer};
    gui.Congrats_Screen = &congrats;
    gui.Word_To_Collect_Panel = &word;
    gui.Target_Display_Panel = &target;
    gui.ScoreText = &score;
    gui.End_ScoreText = &endScore;
    gui.HighScoreText = &best;
    gui.End_ScoreText_display = &scoreHolder;
    gui.HighScoreText_display = &bestHolder;
    gui.MissionFinishText = &headline;
    gui.Count_Down_Text = &countdown;
    gui.Mission_Next_Button = &next.gameObject();
    gui.Mission_next_button_text = next.gameObject().getComponent<TextLabel>();
    gui.Retry_Button = &retry.gameObject();
    gui.sprite_for_fish_gui = {"ui_icon_berry", "ui_icon_berry_magnet"};
    gui.fish_gui_display = &berryIcon;
    gui.Timer_Panel = &timer;

    state.sound_manager = parts.sound;
    state.Character_magnet = parts.magnetAura;
    state.Bubble = parts.guardBubbleAround;
    state.bricklist.assign(parts.bricks.begin(), parts.bricks.end());
    state.owl1_Script = parts.owl1Script;
    state.owl2_Script = parts.owl2Script;
    state.BonusPack = parts.bonusBag;
    state.Coinmagnet = parts.magnetPower;
    state.BubblePower = parts.guardPower;
    state.SlowmotionPower = parts.slowMotionPower;
    state.Alphabet = letters.Alphabet;
    state.owl1 = parts.owl1;
    state.owl2 = parts.owl2;
    state.coincase = &parts.coinHandler->gameObject();
    state.owl_attack_sig1 = parts.attackSignal1;
    state.owl_attack_sig2 = parts.attackSignal2;
    state.new_record = &record;

    buttons.sound_manager = parts.sound;
    buttons.Ad_Manager = &ads;
    buttons.settings_pannel_animator = &animator;
    buttons.testball_Script = &ball;
    buttons.quit_pannel = &quitPanel;
    buttons.pause_pannel = &pausePanel;
    buttons.Ad_Break_Pannel = &adBreak;
    buttons.Ad_Break_Back_Pannel = &adBreakBack;
    buttons.Check_Network_Text = &network;
    buttons.Back_Pannel = scene.findAny("Back_Pannel");
    buttons.pause_button = &pause.gameObject();
    buttons.Intro_Pannel = &hint;
    buttons.settings_Pannel_inner = &inner;
    buttons.On_Screen_Display = &hud;
    buttons.Mission_Detail_Screen_Panel = &intro;
    buttons.Mission_Collect_Berries_Screen = pages[0];
    buttons.Mission_Survive_Screen = pages[1];
    buttons.Mission_Collect_Berries_In_Time_Screen = pages[2];
    buttons.Mission_Collect_Letter_Screen = pages[3];
    buttons.Mission_Collect_Berries_With_Magnet_Screen = pages[4];
    buttons.Endless_Mode_Screen = pages[5];
    buttons.Next_Button = &next;
    buttons.Retry_Button = &retry;
    buttons.Settings_Button = &gear;
    buttons.Resume_Button = &resume;
    buttons.Continue_Button = &cont;

    // The screens' other parts that are shown and hidden as a whole, for the run trace.
    for (GameObject* o : {&hud, &target, &timer, &word, &record, &hint, &confetti, &settings,
                          &inner, &congrats, &network, &scoreHolder, &bestHolder}) {
        o->traceShowHide();
    }

    // Everything starts hidden that the screens show when they need it; the load and start
    // hooks then set the starting state.
    for (GameObject* o : {&hint, &confetti, &congrats, &inner, &pausePanel, &quitPanel, &adBreak,
                          &adBreakBack, scene.findAny("Back_Pannel"), &record}) {
        o->setActive(false);
    }
}

}  // namespace tw
