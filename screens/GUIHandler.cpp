#include "screens/GUIHandler.h"

#include <string>

#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"

namespace tw {

void GUIHandler::onStart() {
    if (endNotice != nullptr) {
        endNotice->setActive(false);
    }
}

void GUIHandler::GameOver_GUI(std::int32_t score) {
    if (endTitle != nullptr) {
        endTitle->text = "Game Over";
    }
    if (endDetail != nullptr) {
        endDetail->text = "Score " + std::to_string(score) + "   Best " +
                          std::to_string(scene().store().read(keys::kHighScore));
    }
    if (endNotice != nullptr) {
        endNotice->setActive(true);
    }
    if (!ending_) {
        ending_ = true;
        startTask(replayAfterPause());
    }
}

void GUIHandler::Mission_Failed_GUI() {
    if (endTitle != nullptr) {
        endTitle->text = "Mission Failed";
    }
    if (endDetail != nullptr) {
        endDetail->text = "Try again!";
    }
    if (endNotice != nullptr) {
        endNotice->setActive(true);
    }
    if (!ending_) {
        ending_ = true;
        startTask(replayAfterPause());
    }
}

Task GUIHandler::replayAfterPause() {
    // Real time: the notice stays as long whatever the time scale was left at.
    co_await WaitRealSeconds{kReplayPauseSeconds};
    scene().loadScene(kGameSceneName);
}

}  // namespace tw
