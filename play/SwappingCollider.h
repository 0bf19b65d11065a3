#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace tw {

class Alphabet_Spawner;
class BonusController;
class BrickSpawnController;
class CoinMagnetController;
class GameManager;
class GuardBubbleController;
class JsonDataController;
class Owl1;
class Owl2;
class SlowMotionController;
class TestBall;

// On the swap trigger: when the player rises out of it the bounce is complete, and everything
// that advances once per bounce is called from here, in a fixed order.
class SwappingCollider final : public Component {
public:
    void onStart() override;
    void onContactExit(Body2D& other) override;

    std::int32_t brickbounce = 0;
    GameManager* gamemanager = nullptr;
    CoinMagnetController* coinmagnetcontroller = nullptr;
    BonusController* bonuscontroller = nullptr;
    SlowMotionController* slowmotioncontroller = nullptr;
    GuardBubbleController* guardbubblecontroller = nullptr;
    BrickSpawnController* brickspawncontroller = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    Alphabet_Spawner* alphabet_Spawner = nullptr;
    TestBall* testballscript = nullptr;
    Owl1* owl1script = nullptr;
    Owl2* owl2script = nullptr;
    std::string mission_name;

private:
    void traceBounce() const;
};

}  // namespace tw
