#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace tw {

class GameObject;
class JsonDataController;

// Decides which of the nine bricks are in the row: three at the start of an endless run, more
// at the widening bounce counts, and in mission mode from the mission's start and end widths.
class BrickSpawnController final : public Component {
public:
    void onStart() override;
    void Spawn_Bricks(std::int32_t brickbouncecount);
    void Spawn_Bricks_For_Mission(std::int32_t brickbouncecount);

    GameObject* testball = nullptr;
    GameObject* Brick1 = nullptr;
    GameObject* Brick2 = nullptr;
    GameObject* Brick3 = nullptr;
    GameObject* Brick4 = nullptr;
    GameObject* Brick5 = nullptr;
    GameObject* Brick6 = nullptr;
    GameObject* Brick7 = nullptr;
    GameObject* Brick8 = nullptr;
    GameObject* Brick9 = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    std::int32_t brick_start_count = 0;
    std::int32_t brick_end_count = 0;

private:
    void addPair(GameObject* a, GameObject* b);
    void shrinkPlayer();
};

}  // namespace tw
