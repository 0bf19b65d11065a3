#pragma once

#include "platform/Component.h"

namespace tw {

class TestBall;

// The in-game buttons. Until the introduction pages exist, play begins as soon as the scene
// starts.
class ButtonHandler final : public Component {
public:
    void onStart() override;
    TestBall* testball = nullptr;
};

}  // namespace tw
