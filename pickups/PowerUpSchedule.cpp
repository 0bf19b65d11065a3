#include "pickups/PowerUpSchedule.h"

#include <cstdlib>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "pickups/PowerUpPlacement.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace tw {

bool matchesDivisor(std::int32_t n, std::int32_t d) {
    if (d == 0) {
        return false;
    }
    return std::int64_t(n) % std::llabs(std::int64_t(d)) == 0;
}

GuardBubbleController::GuardBubbleController()
    : PowerUpSchedule({.interval = 17,
                       .shownFor = 3,
                       .available = &MissionFields::mission_bubble_avail_ingame,
                       .onlyAt = &MissionFields::mission_powerup_bubble_only_at_this_jumps}) {}

SlowMotionController::SlowMotionController()
    : PowerUpSchedule({.interval = 21,
                       .shownFor = 3,
                       .available = &MissionFields::mission_slowmotion_avail_ingame,
                       .onlyAt = &MissionFields::mission_powerup_slowmotion_only_at_this_jumps}) {}

BonusController::BonusController()
    : PowerUpSchedule({.interval = 12,
                       .shownFor = 2,
                       .available = &MissionFields::mission_bonus_avail_ingame,
                       .onlyAt = &MissionFields::mission_powerup_bonus_only_at_this_jumps}) {}

CoinMagnetController::CoinMagnetController()
    : PowerUpSchedule({.interval = 5,
                       .shownFor = 3,
                       .despawnEndsEndlessStep = true,
                       .mission = ScheduleRule::Mission::MagnetStart,
                       .available = &MissionFields::mission_magnet_avail_ingame}) {
    onlyAt_ = {10, 15};  // fixed; not taken from the mission
}

void PowerUpSchedule::onStart() {
    index_ = 0;
    hide();
    mode_ = scene().store().read(keys::kMissionMode);
    interval_ = rule_.interval;
    available_ = config_->*rule_.available;
    if (rule_.mission == ScheduleRule::Mission::OnlyAtList) {
        onlyAt_ = config_->*rule_.onlyAt;
    } else {
        startAt_ = config_->mission_powerup_magnet_start_at;
        atEvery_ = config_->mission_powerup_magnet_at_every;
    }
}

void PowerUpSchedule::show(std::int32_t n) {
    powerUp_->setActive(true);
    despawn_ = n + rule_.shownFor;
}

void PowerUpSchedule::hide() {
    powerUp_->setActive(false);
}

void PowerUpSchedule::step(std::int32_t n) {
    // Placement first: it only moves a hidden power-up, so one shown now appears where it
    // was placed at this same bounce.
    placement_->place();
    if (mode_ == kEndlessMode) {
        if (n == despawn_) {
            hide();
            if (rule_.despawnEndsEndlessStep) {
                return;
            }
        }
        if (matchesDivisor(n, interval_)) {
            show(n);
        }
    } else if (mode_ == kMissionModeOn) {
        if (rule_.mission == ScheduleRule::Mission::OnlyAtList) {
            missionOnlyAt(n);
        } else {
            missionMagnet(n);
        }
    }
}

void PowerUpSchedule::missionOnlyAt(std::int32_t n) {
    if (n == despawn_) {
        hide();
    }
    if (!available_) {
        return;
    }
    // An empty list counts as used up: a mission that offers the power-up without saying
    // when never shows it, rather than falling back to the endless interval.
    if (onlyAt_.empty() || onlyAt_.front() != 0) {
        if (index_ >= std::int32_t(onlyAt_.size())) {
            return;
        }
        if (matchesDivisor(n, onlyAt_[std::size_t(index_)])) {
            show(n);
            ++index_;
        }
        return;
    }
    if (matchesDivisor(n, interval_)) {
        show(n);
    }
}

void PowerUpSchedule::missionMagnet(std::int32_t n) {
    if (!available_) {
        return;
    }
    if (n == despawn_) {
        hide();
    }
    if (index_ >= std::int32_t(onlyAt_.size())) {
        return;
    }
    if (startAt_ != 0) {
        if (n < startAt_) {
            return;
        }
        if (matchesDivisor(n, atEvery_)) {
            show(n);
        }
        return;
    }
    const std::int32_t entry = onlyAt_[std::size_t(index_)];
    if (n < entry) {
        return;
    }
    if (matchesDivisor(n, entry)) {
        show(n);
        ++index_;
    }
}

}  // namespace tw
