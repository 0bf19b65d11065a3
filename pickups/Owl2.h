#pragma once

#include "pickups/Owl.h"

namespace tw {

// Owl 2: follows the player one lane per bounce and may dive at it when it lands. Its
// trigger ends the run on a collider tagged "TestBall".
class Owl2 final : public Owl {
public:
    static constexpr float kFollowSeconds = 1.0f;

    Owl2() : Owl({.endlessDiveSeconds = 0.4f, .missionDiveSeconds = 0.4f}) {}
    void onStart() override;
    void onContactEnter(Body2D& other) override;

    void createowl2();
    void changeowl2lane();
    void Owl2_Destroy();

    GameObject*& owl2 = owl_;
    GameObject* player = nullptr;
    std::int32_t randomspwanposition = 0;
    float distance = 0.0f;
    bool Owl2Spawned = false;
    std::vector<std::int32_t>& mission_owl2_attack_prob = attackWindow_;
};

}  // namespace tw
