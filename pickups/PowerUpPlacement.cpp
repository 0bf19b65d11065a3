#include "pickups/PowerUpPlacement.h"

#include <algorithm>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "play/TestBall.h"

namespace tw {

GuardPowerScript::GuardPowerScript()
    : PowerUpPlacement({.missionWeights = &MissionFields::mission_bubble_spawn_prob,
                        .missionDistances = &MissionFields::mission_bubble_spawn_distance,
                        .defaultWeights = {5, 3, 2},
                        .defaultDistances = {2, 1, 0},
                        .avoidStep = 1.0f,
                        .avoidTags = {"BonusCoin", "SlowMotionPowerUp", "Coin Magnet"}}) {}

SlowMotionPowerScript::SlowMotionPowerScript()
    : PowerUpPlacement({.missionWeights = &MissionFields::mission_slowmotion_spawn_prob,
                        .missionDistances = &MissionFields::mission_slowmotion_spawn_distance,
                        .defaultWeights = {4, 3, 3},
                        .defaultDistances = {2, 1, 3}}) {
    // The tables it is made with; the start hook always replaces them.
    probability_array = {4, 3, 2};
    probability_distance = {2, 1, 0};
}

CoinMagnetSpawner::CoinMagnetSpawner()
    : PowerUpPlacement({.missionWeights = &MissionFields::mission_magnet_spawn_prob,
                        .missionDistances = &MissionFields::mission_magnet_spawn_distance,
                        .defaultWeights = {5, 3, 2},
                        .defaultDistances = {2, 1, 0},
                        .nearDistanceOnNarrowRow = true,
                        .avoidStep = 2.0f,
                        .avoidTags = {"BonusCoin", "SlowMotionPowerUp", "GuardPower"}}) {}

BonusSpawnscript::BonusSpawnscript()
    : PowerUpPlacement({.missionWeights = &MissionFields::mission_bonus_spawn_prob,
                        .missionDistances = &MissionFields::mission_bonus_spawn_distance,
                        .defaultWeights = {5, 3, 2},
                        .defaultDistances = {2, 1, 0}}) {}

void PowerUpPlacement::onLoad() {
    // At the load hook, not the start hook: the player hides the power-ups at its own start,
    // before theirs would run, and a start hook waits until the object is first shown. The
    // first placement of a run comes before that.
    const auto& weights = jsondatacontroller->*rule_.missionWeights;
    if (!weights.empty() && weights.front() != 0) {
        probability_array = weights;
        probability_distance = jsondatacontroller->*rule_.missionDistances;
    } else {
        probability_array = rule_.defaultWeights;
        probability_distance = rule_.defaultDistances;
    }
}

void PowerUpPlacement::chooseDistance() {
    // No entry chosen (an empty list), or a distance list too short for the entry: the
    // previous distance stays in use.
    const auto index = scene().random().weighted(probability_array);
    if (index && *index < probability_distance.size()) {
        distance_from_player = float(probability_distance[*index]);
    }
}

void PowerUpPlacement::place() {
    if (powerUp_->activeInHierarchy()) {
        return;
    }
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr) {
        return;
    }
    float x = 0.0f;
    const int mode = scene().store().read(keys::kMissionMode);
    if (mode == kMissionModeOn) {
        leftlane = ball->leftLane;
        rightlane = ball->RightLane;
        const Vec3 p = ball->gameObject().position();
        player = {p.x, p.y, 0.0f};
        chooseDistance();
        float d = distance_from_player;
        if (rule_.nearDistanceOnNarrowRow && ball->leftLane >= 3) {
            d = 1.0f;
        }
        x = player.x > 0.0f ? player.x - d : player.x + d;
    } else if (mode == kEndlessMode) {
        leftlane = ball->leftLane;
        rightlane = ball->RightLane;
        if (leftlane + rightlane != 8 || leftlane < 0 || leftlane > 3) {
            return;
        }
        const int reach = 4 - leftlane;  // 0-8 gives -4..4, 3-5 gives -1..1
        x = float(scene().random().rangeInclusive(-reach, reach));
    } else {
        return;
    }
    const Vec3 at = powerUp_->position();
    powerUp_->setPosition({x, at.y, 0.0f});
}

void PowerUpPlacement::hide() {
    powerUp_->setActive(false);
}

void PowerUpPlacement::onContactStay(Body2D& other) {
    if (rule_.avoidStep == 0.0f) {
        return;
    }
    const std::string& tag = other.gameObject().tag();
    if (std::find(rule_.avoidTags.begin(), rule_.avoidTags.end(), tag) == rule_.avoidTags.end()) {
        return;
    }
    // Step towards the middle of the field until the overlap ends.
    const Vec3 at = powerUp_->position();
    const float x = at.x < 0.0f ? at.x + rule_.avoidStep : at.x - rule_.avoidStep;
    powerUp_->setPosition({x, at.y, 0.0f});
}

Task SlowMotionPowerScript::slowmotion() {
    Time& time = scene().time();
    if (time.timeScale() != 1.0f) {
        co_return;
    }
    time.setTimeScale(0.25f);
    co_await WaitSeconds{3.0f};
    time.setTimeScale(1.0f);
}

}  // namespace tw
