#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class GameObject;
class TextLabel;

// The in-game screens. For now the end of a run shows a short notice and plays again: the
// game-over and mission-failed screens with their buttons come with the screens work.
class GUIHandler final : public Component {
public:
    static constexpr float kReplayPauseSeconds = 1.6f;
    static constexpr const char* kGameSceneName = "Scene with downsize images";

    void onStart() override;
    void GameOver_GUI(std::int32_t score);
    void Mission_Failed_GUI();

    GameObject* endNotice = nullptr;  // panel shown when the run ends
    TextLabel* endTitle = nullptr;
    TextLabel* endDetail = nullptr;

private:
    Task replayAfterPause();
    bool ending_ = false;
};

}  // namespace tw
