#include "screens/MenuButtonsScript.h"

#include <climits>
#include <string>

#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/SoundBank.h"
#include "platform/TextLabel.h"
#include "platform/UiAnimator.h"
#include "platform/UiButton.h"
#include "shared/Levels.h"
#include "shared/SceneNames.h"

namespace tw {

namespace {

void setActive(GameObject* o, bool active) {
    if (o != nullptr) {
        o->setActive(active);
    }
}

}  // namespace

// The menu plays its own click, not through the game scene's sound player.
void MenuButtonsScript::click() {
    scene().audio().playOneShot(scene().sounds().get("ui", synth::ui, scene().audio()), 1.0f);
}

void MenuButtonsScript::showLevelEntry() {
    if (go_to_level_display_text != nullptr) {
        go_to_level_display_text->text = std::to_string(go_to_level_no);
    }
}

void MenuButtonsScript::setPlayButtonsShown(bool shown) {
    if (tap_to_play_button != nullptr) {
        tap_to_play_button->gameObject().setActive(shown);
    }
}

void MenuButtonsScript::onStart() {
    setActive(pause_panel, false);
    go_to_level_no = 0;
    showLevelEntry();
    const std::int64_t shown = shownLevel(scene().store().read(keys::kCurrentLevel));
    const bool allWon = shown == shownLevel(kAllMissionsWon);
    if (Level_no != nullptr) {
        Level_no->text = allWon ? "Endless" : "Level : " + std::to_string(shown);
    }
    // Once every mission is won the label says "Endless", and a tap on it must play endless
    // mode: as a mission it would open level 101, which has no goal and keeps no best.
    if (allWon && level_button != nullptr) {
        level_button->handler = "Tap_To_Play_Button";
        level_button->onPress = [this] { Tap_To_Play_Button(); };
    }
    startTask(Input_Saver_Function());
}

void MenuButtonsScript::onFrameTick(float /*dt*/) {
    if (scene().input().backPressed()) {
        setPlayButtonsShown(false);
        setActive(pause_panel, true);
    }
}

// Started by onStart; the wait counts real seconds, so it does not depend on the game's speed.
Task MenuButtonsScript::Input_Saver_Function() {
    co_await WaitRealSeconds{kInputSaverSeconds};
    setActive(Input_Saver, false);
}

void MenuButtonsScript::Tap_To_Play_Button() {
    click();
    SettingsStore& store = scene().store();
    store.write(keys::kMissionMode,
                store.read(keys::kCurrentLevel) == kAllMissionsWon ? kEndlessMode : kMissionModeOn);
    scene().loadScene(kGameSceneName);
}

// Starts a mission run whatever the stored level, unlike Tap_To_Play_Button.
void MenuButtonsScript::Into_Tap_To_Play_Button() {
    scene().store().write(keys::kMissionMode, kMissionModeOn);
    scene().loadScene(kGameSceneName);
}

// The entry has no bounds of its own; at the ends of the stored number's range it stays put
// rather than wrapping round.
void MenuButtonsScript::Plus_Button() {
    click();
    if (go_to_level_no < INT32_MAX) {
        ++go_to_level_no;
    }
    showLevelEntry();
}

void MenuButtonsScript::Minus_Button() {
    click();
    if (go_to_level_no > INT32_MIN) {
        --go_to_level_no;
    }
    showLevelEntry();
}

void MenuButtonsScript::Go_TO_Button() {
    // Stored as entered, counting from 0, so an entry of 7 shows as "Level : 8". Loading the menu
    // again lets onStart read the new value and set the entry back to 0.
    scene().store().write(keys::kCurrentLevel, go_to_level_no);
    scene().loadScene(kMenuSceneName);
}

void MenuButtonsScript::Display_Settings_Pannel() {
    click();
    if (Settings_animator != nullptr) {
        Settings_animator->fire("Settings_Trigger");
    }
    if (Settings_pannel != nullptr) {
        // Flips the panel's own flag, whereas the game scene's settings toggle goes by visibility
        // in the hierarchy.
        Settings_pannel->setActive(!Settings_pannel->activeSelf());
    }
}

// Clears the high score alone; level, mode and ad counter keep their values.
void MenuButtonsScript::Master_Reset_Button() {
    scene().store().write(keys::kHighScore, 0);
}

void MenuButtonsScript::Yes_Button() {
    scene().quitApp();
}

// Reverses the back key's swap in onFrameTick.
void MenuButtonsScript::No_Button() {
    setPlayButtonsShown(true);
    setActive(pause_panel, false);
}

}  // namespace tw
