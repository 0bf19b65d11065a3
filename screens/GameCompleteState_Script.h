#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace tw {

class GameObject;
class Owl1;
class Owl2;
class Sound_Manager;

// Clears the play field when a run ends and puts part of it back for a continue.
class GameCompleteState_Script final : public Component {
public:
    void Kill_Assets();
    void Continue_pressed(std::int32_t Active_Bricks_At_Death);

    // Inspector values, wired by the scene builder.
    Sound_Manager* sound_manager = nullptr;
    GameObject* Character_magnet = nullptr;
    GameObject* Bubble = nullptr;
    std::vector<GameObject*> bricklist;
    Owl1* owl1_Script = nullptr;
    Owl2* owl2_Script = nullptr;
    GameObject* BonusPack = nullptr;
    GameObject* Coinmagnet = nullptr;
    GameObject* BubblePower = nullptr;
    GameObject* SlowmotionPower = nullptr;
    GameObject* Alphabet = nullptr;
    GameObject* owl1 = nullptr;
    GameObject* owl2 = nullptr;
    GameObject* coinbox1 = nullptr;
    GameObject* coinbox2 = nullptr;
    GameObject* coincase = nullptr;
    GameObject* owl_attack_sig1 = nullptr;
    GameObject* owl_attack_sig2 = nullptr;
    GameObject* new_record = nullptr;
};

}  // namespace tw
