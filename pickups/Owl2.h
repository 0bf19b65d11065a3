#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class GameObject;
class JsonDataController;
class Sound_Manager;
class TestBall;

// Owl 2: follows the player one lane per bounce and may dive at it when it lands.
class Owl2 final : public Component {
public:
    static constexpr float kFollowSeconds = 1.0f;
    static constexpr float kDiveSeconds = 0.4f;

    std::uint32_t hooks() const override { return kFrameTick; }
    void onStart() override;
    void onFrameTick(float dt) override;
    void onContactEnter(Body2D& other) override;

    void createowl2();
    void changeowl2lane();
    Task OwlCapture();
    void replaysettings();
    void Owl2_Destroy();

    Sound_Manager* sound_manager = nullptr;
    GameObject* owl2 = nullptr;
    GameObject* player = nullptr;
    TestBall* testball = nullptr;
    GameObject* AttackSignal = nullptr;
    std::int32_t randomspwanposition = 0;
    float distance = 0.0f;
    bool capturetry = false;
    bool attack_Sig = false;
    bool Owl2Spawned = false;
    JsonDataController* jsondatacontroller = nullptr;
    std::vector<std::int32_t> mission_owl2_attack_prob;
};

}  // namespace tw
