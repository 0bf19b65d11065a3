#pragma once

#include <cstdint>
#include <vector>

#include "missions/MissionFields.h"
#include "platform/Component.h"

namespace tw {

class GameObject;
class JsonDataController;
class PowerUpPlacement;

// When a power-up is shown and when it is hidden again, bounce by bounce. The four power-ups
// share this mechanism; what differs between them is the data below.
struct ScheduleRule {
    enum class Mission {
        OnlyAtList,   // each entry of the mission's only-at list gives one appearance
        MagnetStart,  // from a start bounce at a period, or the fixed list [10, 15]
    };
    std::int32_t interval = 0;            // endless mode: shown at every multiple of it
    std::int32_t shownFor = 3;            // bounces until it is hidden again
    bool despawnEndsEndlessStep = false;  // endless: hiding at a bounce rules out showing
    Mission mission = Mission::OnlyAtList;
    bool MissionFields::*available = nullptr;
    std::vector<std::int32_t> MissionFields::*onlyAt = nullptr;
};

// Bounce count n matches divisor d when n is a whole multiple of d; 0 matches nothing.
bool matchesDivisor(std::int32_t n, std::int32_t d);

class PowerUpSchedule : public Component {
public:
    void onStart() override;

protected:
    explicit PowerUpSchedule(ScheduleRule rule) : rule_(rule) {}
    void step(std::int32_t n);  // the per-bounce operation of every member

    GameObject* powerUp_ = nullptr;
    PowerUpPlacement* placement_ = nullptr;
    JsonDataController* config_ = nullptr;
    std::int32_t mode_ = 0;
    std::int32_t despawn_ = 0;
    std::int32_t interval_ = 0;
    bool available_ = false;
    std::vector<std::int32_t> onlyAt_;
    std::int32_t index_ = 0;
    std::int32_t startAt_ = 0;
    std::int32_t atEvery_ = 0;

private:
    void show(std::int32_t n);
    void hide();
    void missionOnlyAt(std::int32_t n);
    void missionMagnet(std::int32_t n);
    ScheduleRule rule_;
};

// The guard power-up: every 17 bounces in endless mode, for three bounces.
class GuardBubbleController final : public PowerUpSchedule {
public:
    GuardBubbleController();
    void guardpowerfunction(std::int32_t brickbouncecount) { step(brickbouncecount); }

    GameObject*& GuardPower = powerUp_;
    PowerUpPlacement*& guardpowerscript = placement_;
    JsonDataController*& jsondatacontroller = config_;
    std::int32_t& Mission_mode = mode_;
    std::int32_t& powerup_bubble_dspawn_count = despawn_;
    std::int32_t& powerup_bubble_spawn_at = interval_;
    bool& mission_bubble_avail_ingame = available_;
    std::vector<std::int32_t>& mission_powerup_bubble_only_at_this_jumps = onlyAt_;
    std::int32_t& mission_powerup_bubble_only_at_this_jumps_index = index_;
};

// The slow-motion power-up: every 21 bounces in endless mode, for three bounces.
class SlowMotionController final : public PowerUpSchedule {
public:
    SlowMotionController();
    void slowmotionfunction(std::int32_t brickbouncecount) { step(brickbouncecount); }

    GameObject*& SlowMotionPower = powerUp_;
    PowerUpPlacement*& slowmotionpowerscript = placement_;
    JsonDataController*& jsondatacontroller = config_;
    std::int32_t& Mission_mode = mode_;
    std::int32_t& powerup_slowmove_dspawn_count = despawn_;
    std::int32_t& powerup_slowmotion_spawn_at = interval_;
    bool& mission_slowmotion_avail_ingame = available_;
    std::vector<std::int32_t>& mission_powerup_slowmotion_only_at_this_jumps = onlyAt_;
    std::int32_t& mission_powerup_slowmotion_only_at_this_jumps_index = index_;
};

// The bonus bag: every 12 bounces in endless mode, for two bounces.
class BonusController final : public PowerUpSchedule {
public:
    BonusController();
    void bonusfunction(std::int32_t brickbouncecount) { step(brickbouncecount); }

    GameObject*& BonusPack = powerUp_;
    PowerUpPlacement*& bonusspawnscript = placement_;
    JsonDataController*& jsondatacontroller = config_;
    std::int32_t& Mission_mode = mode_;
    std::int32_t& powerup_bonuspack_dspawn_count = despawn_;
    std::int32_t& powerup_bonuspack_spawn_at = interval_;
    bool& mission_bonus_avail_ingame = available_;
    std::vector<std::int32_t>& mission_powerup_bonus_only_at_this_jumps = onlyAt_;
    std::int32_t& mission_powerup_bonus_only_at_this_jumps_index = index_;
};

// The berry magnet: every 5 bounces in endless mode; in missions from a start bounce at a
// period, or at bounces 10 and 15.
class CoinMagnetController final : public PowerUpSchedule {
public:
    CoinMagnetController();
    void CoinMagnetFunction(std::int32_t brickbouncecount) { step(brickbouncecount); }

    GameObject*& PowerUp_CoinMagnet = powerUp_;
    PowerUpPlacement*& coinmagnetspawner = placement_;
    JsonDataController*& jsondatacontroller = config_;
    std::int32_t& Mission_mode = mode_;
    std::int32_t& powerup_magnet_dspawn_count = despawn_;
    std::int32_t& powerup_magnet_start_at = startAt_;
    std::int32_t& powerup_magnet_at_every = atEvery_;
    std::vector<std::int32_t>& powerup_magnet_only_at = onlyAt_;
    std::int32_t& powerup_magnet_only_at_index = index_;
    bool& mission_magnet_avail_ingame = available_;
};

}  // namespace tw
