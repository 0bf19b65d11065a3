#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class GameObject;
class JsonDataController;
class Scene;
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

// What one owl does differently in the attack both owls share.
struct OwlRule {
    float endlessDiveSeconds = 0.4f;
    float missionDiveSeconds = 0.4f;
};

// Decides whether an owl attacks at a landing: a window [low, high] of a 1..100 draw in
// mission mode, two chances in ten in endless mode. A window with fewer than two entries
// never attacks.
bool owlDecidesToAttack(Scene& scene, const std::vector<std::int32_t>& window);

// The mechanism of both owls: the attack signal that marks the owl's lane during the
// warning, the attack (warning, dive, rise), and showing the owl again after a continue.
class Owl : public Component {
public:
    void onFrameTick(float dt) override;

    // One attack attempt; the player starts it on the owl at a brick landing.
    Task OwlCapture();
    // Shows the owl again and hides its signal, for a continue. An attack ends with the owl
    // when the owl is hidden, leaving its flags set and the owl wherever the dive had taken
    // it; such an owl is sent back up with its flags cleared, or it would stay stuck
    // mid-attack, never to change lanes or attack again.
    void replaysettings();
    // The lane the owl is about to dive into, while its warning is up.
    std::optional<int> warnedLane() const;

    Sound_Manager* sound_manager = nullptr;
    TestBall* testball = nullptr;
    GameObject* AttackSignal = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    bool capturetry = false;
    bool attack_Sig = false;

protected:
    explicit Owl(OwlRule rule) : rule_(rule) {}
    GameObject* owl_ = nullptr;
    std::vector<std::int32_t> attackWindow_;

private:
    OwlRule rule_;
};

}  // namespace tw
