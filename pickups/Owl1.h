#pragma once

#include "pickups/Owl.h"
#include "platform/Vec.h"

namespace tw {

// Owl 1: patrols three neighbouring lanes, one step per bounce, and may dive at the player
// when it lands. Its trigger ends the run on the object named "TestBall".
class Owl1 final : public Owl {
public:
    static constexpr float kPatrolStepSeconds = 0.5f;

    Owl1() : Owl({.endlessDiveSeconds = 0.6f, .missionDiveSeconds = 0.4f}) {}
    void onStart() override;
    void onContactEnter(Body2D& other) override;

    void createowl1();
    void changeowl1lane();
    void Owl1_Destroy();

    GameObject*& owl1 = owl_;
    float randomspwanposition = 0.0f;
    Vec3 currentposition;
    Vec3 previousposition;
    Vec3 nextposition;
    bool Owl1Spawned = false;
    std::vector<std::int32_t>& mission_owl1_attack_prob = attackWindow_;
};

}  // namespace tw
