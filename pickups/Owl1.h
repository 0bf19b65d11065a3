#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/Vec.h"

namespace tw {

class GameObject;
class JsonDataController;
class Sound_Manager;
class TestBall;

// Heights and timings both owls share.
struct OwlFlight {
    static constexpr float kWarningSeconds = 0.7f;
    static constexpr float kDiveDepth = -3.0f;
    static constexpr float kHoverHeight = 6.0f;
    static constexpr float kRiseSeconds = 0.2f;
    static constexpr float kSpawnMoveSeconds = 0.1f;
};

// Owl 1: patrols three neighbouring lanes, one step per bounce, and may dive at the player
// when it lands.
class Owl1 final : public Component {
public:
    std::uint32_t hooks() const override { return kFrameTick; }
    void onStart() override;
    void onFrameTick(float dt) override;
    void onContactEnter(Body2D& other) override;

    void createowl1();
    void changeowl1lane();
    Task OwlCapture();
    void replaysettings();
    void Owl1_Destroy();

    Sound_Manager* sound_manager = nullptr;
    GameObject* owl1 = nullptr;
    TestBall* testball = nullptr;
    GameObject* AttackSignal = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    float randomspwanposition = 0.0f;
    Vec3 currentposition;
    Vec3 previousposition;
    Vec3 nextposition;
    bool capturetry = false;
    bool attack_Sig = false;
    bool Owl1Spawned = false;
    std::vector<std::int32_t> mission_owl1_attack_prob;
};

// Decides whether an owl attacks at a landing: a window [low, high] of a 1..100 draw in
// mission mode, two chances in ten in endless mode.
bool owlDecidesToAttack(class Scene& scene, const std::vector<std::int32_t>& window);

// Shows the attack signal in the owl's lane at its own height while the warning lasts.
void followWithSignal(GameObject& owl, GameObject& signal, bool shown);

// Shows the owl again and hides its signal, for a continue. An attack ends with the owl when
// the owl is hidden, leaving its flags set and the owl wherever the dive had taken it; such an
// owl is sent back up with its flags cleared, or it would stay stuck mid-attack, never to
// change lanes or attack again.
void showOwlAgain(GameObject& owl, GameObject& signal, bool& capturetry, bool& attack_Sig);

}  // namespace tw
