#include "screens/MenuButtonsScript.h"

#include <string>

#include "missions/StoredKeys.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "scenes/GameScene.h"

namespace tw {

namespace {
constexpr std::int32_t kAllMissionsDone = 100;
}  // namespace

void MenuButtonsScript::onStart() {
    // Play may have left the game paused.
    scene().time().setPaused(false);
    scene().time().setTimeScale(1.0f);
    const SettingsStore& store = scene().store();
    // Shown level = stored + 1, computed wide: the stored value is not trusted.
    const std::int64_t shown = std::int64_t(store.read(keys::kCurrentLevel)) + 1;
    if (level_text != nullptr) {
        level_text->text =
            shown == kAllMissionsDone + 1 ? "Endless" : "Level : " + std::to_string(shown);
    }
    if (high_score_text != nullptr) {
        high_score_text->text = std::to_string(store.read(keys::kHighScore));
    }
}

void MenuButtonsScript::Tap_To_Play_Button() {
    SettingsStore& store = scene().store();
    store.write(keys::kMissionMode, store.read(keys::kCurrentLevel) == kAllMissionsDone ? 0 : 1);
    scene().loadScene(kGameSceneName);
}

void MenuButtonsScript::playEndless() {
    scene().store().write(keys::kMissionMode, 0);
    scene().loadScene(kGameSceneName);
}

}  // namespace tw
