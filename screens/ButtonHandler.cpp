#include "screens/ButtonHandler.h"

#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/UiAnimator.h"
#include "platform/UiButton.h"
#include "play/TestBall.h"
#include "services/Ad_Manager.h"
#include "services/Sound_Manager.h"
#include "shared/Levels.h"
#include "shared/SceneNames.h"

namespace tw {

namespace {

// Inclusive: stored levels up to 3 get the hint, and 4 is the first without it.
constexpr std::int32_t kLastHintLevel = 3;
constexpr float kHintSeconds = 1.5f;

void setActive(GameObject* o, bool active) {
    if (o != nullptr) {
        o->setActive(active);
    }
}

void setResponsive(UiButton* b, bool responsive) {
    if (b != nullptr) {
        b->responsive = responsive;
    }
}

// Asks for the state in the hierarchy, so a panel whose parent is switched off counts as hidden,
// and so does null.
bool visible(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

}  // namespace

void ButtonHandler::click() {
    if (sound_manager != nullptr) {
        sound_manager->Play_UI_audio();
    }
}

void ButtonHandler::setMoveable(bool moveable) {
    // Reached by name, as the player may be gone (hidden at the end of a run).
    if (TestBall* ball = TestBall::find(scene())) {
        ball->moveable = moveable;
    }
}

void ButtonHandler::showIntroPage(GameObject* page) {
    setActive(On_Screen_Display, false);
    setActive(Mission_Detail_Screen_Panel, true);
    setActive(page, true);
}

// The level is looked at before the mode: stored level 4 opens Mission_Survive_Screen whatever
// kMissionMode holds. A level without a page, such as 5, goes on to the mode, where non-zero
// starts play at once and zero shows the endless page.
void ButtonHandler::onLoad() {
    // Stays hidden until play begins, which also keeps onFrameTick from pausing on lost focus
    // while an introduction page is up.
    setActive(pause_button, false);
    const SettingsStore& store = scene().store();
    const std::int32_t level = store.read(keys::kCurrentLevel);
    GameObject* page = level == 0    ? Mission_Collect_Berries_Screen
                       : level == 4  ? Mission_Survive_Screen
                       : level == 8  ? Mission_Collect_Berries_In_Time_Screen
                       : level == 18 ? Mission_Collect_Letter_Screen
                       : level == 21 ? Mission_Collect_Berries_With_Magnet_Screen
                                     : nullptr;
    if (page != nullptr) {
        showIntroPage(page);
        return;
    }
    if (store.read(keys::kMissionMode) != 0) {
        setActive(On_Screen_Display, true);
        setActive(Mission_Detail_Screen_Panel, false);
        testball_Script->moveable = true;
        startTask(How_To_Play_Pannel());
        setActive(pause_button, true);
        return;
    }
    showIntroPage(Endless_Mode_Screen);
}

void ButtonHandler::onStart() {
    setActive(quit_pannel, false);
    setActive(pause_pannel, false);
    setActive(Ad_Break_Pannel, false);
}

void ButtonHandler::onFrameTick(float /*dt*/) {
    Input& input = scene().input();
    // A window put away in the middle of a run pauses it as the pause button does; coming
    // back leaves the pause panel up for the player to resume.
    if (input.focusLost() && visible(pause_button) && !visible(pause_pannel)) {
        pause();  // no click: nobody pressed anything
    }
    if (input.backPressed()) {
        click();
        if (!visible(quit_pannel)) {  // a second press while asked finds the question, not the run
            const TestBall* ball = TestBall::find(scene());
            beforeQuit_ = {scene().time().paused(), ball != nullptr && ball->moveable,
                           Settings_Button == nullptr || Settings_Button->responsive};
        }
        scene().time().setPaused(true);
        setActive(quit_pannel, true);
        setResponsive(Next_Button, false);
        setResponsive(Retry_Button, false);
        setResponsive(Settings_Button, false);
        setMoveable(false);
    }
    for (const Touch& touch : input.touches()) {
        if ((touch.fingerId == 0 || touch.fingerId == 1) && touch.phase == TouchPhase::Began) {
            setActive(Intro_Pannel, false);
        }
    }
    const bool adBreak = visible(Ad_Break_Pannel);
    setActive(Ad_Break_Back_Pannel, adBreak);
    setResponsive(Retry_Button, !adBreak);
    setActive(Back_Pannel, visible(pause_pannel) || visible(quit_pannel));
}

// Starts play from an introduction page with the same steps onLoad takes when no page is due.
// testball_Script is used without a null check, so it must be wired.
void ButtonHandler::Tap_to_Play_ingame() {
    click();
    setActive(On_Screen_Display, true);
    setActive(Mission_Detail_Screen_Panel, false);
    testball_Script->moveable = true;
    setActive(pause_button, true);
    startTask(How_To_Play_Pannel());
}

Task ButtonHandler::How_To_Play_Pannel() {
    if (scene().store().read(keys::kCurrentLevel) > kLastHintLevel) {
        co_return;
    }
    setActive(Intro_Pannel, true);
    // Counted in real seconds, so a pause does not stretch the hint.
    co_await WaitRealSeconds{kHintSeconds};
    setActive(Intro_Pannel, false);
}

// Pausing holds the game's speed rather than replacing it (see Time), so a resume in the
// middle of slow motion goes on at half speed with its timer, and the end of slow motion
// while paused does not start the game again.
void ButtonHandler::Paused_Button() {
    click();
    pause();
}

void ButtonHandler::pause() {
    scene().time().setPaused(true);
    setActive(pause_pannel, true);
    setResponsive(Resume_Button, true);
    setResponsive(Settings_Button, false);
    setMoveable(false);
}

// Mirrors pause() step by step; a change to one needs its counterpart in the other.
void ButtonHandler::Resume_Button_Function() {
    click();
    scene().time().setPaused(false);
    setActive(pause_pannel, false);
    setResponsive(Resume_Button, false);
    setResponsive(Settings_Button, true);
    setMoveable(true);
}

void ButtonHandler::Yes_Button() {
    click();
    scene().time().setPaused(false);
    setResponsive(Next_Button, true);
    setResponsive(Retry_Button, true);
    setResponsive(Settings_Button, true);
    setMoveable(true);
    scene().loadScene(kMenuSceneName);
}

// No goes back to what the back key found: a paused run stays paused under its pause panel
// (letting it run there would drop the bird behind a panel that says it is paused), a running
// one runs on at full speed.
void ButtonHandler::No_Button() {
    click();
    scene().time().setPaused(beforeQuit_.paused);
    setActive(quit_pannel, false);
    setResponsive(Next_Button, true);
    setResponsive(Retry_Button, true);
    setResponsive(Settings_Button, beforeQuit_.settingsResponsive);
    setMoveable(beforeQuit_.moveable);
}

void ButtonHandler::Mission_Next_Button() {
    click();
    scene().loadScene(scene().store().read(keys::kCurrentLevel) == kAllMissionsWon
                          ? kMenuSceneName
                          : kGameSceneName);
}

void ButtonHandler::replayButton() {
    scene().store().increment(keys::kForcedAdCounter);
    scene().loadScene(kGameSceneName);
}

void ButtonHandler::homeButtonforscene2() {
    scene().loadScene(kMenuSceneName);
}

void ButtonHandler::ExitGame() {
    scene().quitApp();
}

void ButtonHandler::Display_Settings_inner_pannel() {
    click();
    if (settings_pannel_animator != nullptr) {
        settings_pannel_animator->fire("Settings_Trigger");
    }
    setActive(settings_Pannel_inner, !visible(settings_Pannel_inner));
}

void ButtonHandler::Continue_Game_Function() {
    // GUIHandler::continueOffer reads this flag and withholds the offer at the next end of the
    // run. Nothing in this class clears it, not even closing the ad panel.
    continue_btn_used = true;
    // Asking for a rewarded ad starts the count towards a forced one again from 0.
    scene().store().write(keys::kForcedAdCounter, 0);
    setActive(Ad_Break_Pannel, true);
    Ad_Manager->Request_Rewarded_Ad();
    setResponsive(Retry_Button, false);
    if (Continue_Button != nullptr) {
        Continue_Button->gameObject().setActive(false);
    }
}

void ButtonHandler::Close_Ad_Break_Button() {
    setActive(Ad_Break_Pannel, false);
    setActive(Check_Network_Text, false);
    setResponsive(Retry_Button, true);
    if (Continue_Button != nullptr) {
        Continue_Button->gameObject().setActive(true);
    }
}

// Leaves the ad panel up; Close_Ad_Break_Button hides the panel and this notice together.
void ButtonHandler::Re_Ad_LoadFailed() {
    setActive(Check_Network_Text, true);
}

}  // namespace tw
