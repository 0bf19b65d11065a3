#pragma once

#include <string>

#include "platform/Component.h"

namespace tw {

class GameManager;
class JsonDataController;
class TestBall;
class TextLabel;

// What the end panel's body says happened: on a loss the goal's progress ("3 / 8 berries",
// "2 of 5 letters", "Survived 16 of 22 s") and the cause ("Fell into the water", "Caught by
// the owl", "Time is up"); on a win what was collected and how long it took. It keeps the
// seconds of play itself (while the bird is in play and the game runs), which no rule reads.
class RunSummary final : public Component {
public:
    void onFrameTick(float dt) override;

    void showLost();
    void showWon();
    void hide();

    // The two lines as shown, for tests and the screen sheets.
    const std::string& progressText() const;
    const std::string& causeText() const;

    // Inspector values, wired by the scene builder.
    TextLabel* progress = nullptr;
    TextLabel* cause = nullptr;
    float causeYMission = 0.0f;  // under the progress line
    float causeYEndless = 0.0f;  // under the endless score and best
    JsonDataController* mission = nullptr;
    GameManager* manager = nullptr;
    TestBall* ball = nullptr;  // wired: the player is hidden by the time the panel shows

private:
    void show(std::string first, std::string second);

    double playSeconds_ = 0.0;
};

}  // namespace tw
