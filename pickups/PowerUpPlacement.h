#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "missions/MissionFields.h"
#include "platform/Component.h"
#include "platform/Task.h"
#include "platform/Vec.h"

namespace tw {

class GameObject;
class JsonDataController;

// How one power-up is given a fresh x before it is shown. The four power-ups share the
// mechanism; the differences are the data below.
struct PlacementRule {
    std::vector<std::int32_t> MissionFields::*missionWeights = nullptr;
    std::vector<std::int32_t> MissionFields::*missionDistances = nullptr;
    std::vector<std::int32_t> defaultWeights;
    std::vector<std::int32_t> defaultDistances;
    bool nearDistanceOnNarrowRow = false;  // the magnet: d = 1 while leftLane >= 3
    float avoidStep = 0.0f;                // 0: no overlap avoidance
    std::vector<std::string> avoidTags;    // power-ups it steps aside from
};

// Sits on the power-up's own object, so it also receives that trigger's contact stay.
class PowerUpPlacement : public Component {
public:
    void onLoad() override;  // takes the tables; the mission configuration loads first
    void onContactStay(Body2D& other) override;

    // Moves the power-up to a fresh place, unless it is shown.
    void place();
    void hide();

    JsonDataController* jsondatacontroller = nullptr;
    std::int32_t leftlane = 0;
    std::int32_t rightlane = 0;
    float distance_from_player = 0.0f;
    Vec3 player;
    std::vector<std::int32_t> probability_array;
    std::vector<std::int32_t> probability_distance;

protected:
    explicit PowerUpPlacement(PlacementRule rule) : rule_(std::move(rule)) {}
    GameObject* powerUp_ = nullptr;

private:
    void chooseDistance();
    PlacementRule rule_;
};

class GuardPowerScript final : public PowerUpPlacement {
public:
    GuardPowerScript();
    void Guardpowerup() { place(); }
    void GuardPower_Destroy() { hide(); }
    GameObject*& Guardpower = powerUp_;
};

class SlowMotionPowerScript final : public PowerUpPlacement {
public:
    SlowMotionPowerScript();
    void spawnslowmotionpowerup() { place(); }
    void SlowMotionPower_Destroy() { hide(); }
    // A short quarter-speed moment; no component starts it, scene animations may.
    Task slowmotion();
    GameObject*& SlowMotionPower = powerUp_;
};

class CoinMagnetSpawner final : public PowerUpPlacement {
public:
    CoinMagnetSpawner();
    void spawncoinmagnet() { place(); }
    void CoinMagnet_Destroy() { hide(); }
    GameObject*& CoinMagnet = powerUp_;
};

class BonusSpawnscript final : public PowerUpPlacement {
public:
    BonusSpawnscript();
    void spawnbonusbag() { place(); }
    void BonusBag_Destroy() { hide(); }
    GameObject*& BonusPack = powerUp_;
};

}  // namespace tw
