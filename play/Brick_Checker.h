#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class CoinHandler;
class GameObject;
class JsonDataController;
class SpriteRenderer;

// In mission mode, decides where the berries of the next bounce appear: above another solid
// brick or above a water brick, weighted by the mission.
class Brick_Checker final : public Component {
public:
    void onStart() override;
    void onFrameTick(float dt) override;

    void check_brick_for_solid(Vec3 confirm_brick_location, GameObject* swaping_brick);

    std::vector<GameObject*> bricks_in_game;  // every face of every brick
    std::vector<GameObject*> solid_bricks;
    std::vector<Vec3> solid_bricks_positions;
    std::int32_t solid_brick_index = 0;
    std::vector<GameObject*> water_bricks;
    std::vector<Vec3> water_bricks_positions;
    std::int32_t water_brick_index = 0;
    CoinHandler* coinhandler = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    std::int32_t active_bricks_in_game = 0;
    std::vector<std::int32_t> coin_probability_array;
    std::vector<std::int32_t> coin_probability_brick_cloud{1, 0};
    std::int32_t selected_platform = 0;
};

}  // namespace tw
