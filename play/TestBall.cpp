#include "play/TestBall.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "pickups/CoinHandler.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/JsonText.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "play/Brick.h"
#include "play/BrickSwapController.h"
#include "play/Lanes.h"
#include "screens/GUIHandler.h"
#include "services/Sound_Manager.h"

namespace tw {

namespace {
constexpr Vec3 kGameOverPosition{0.0f, 2.3f, 0.0f};
constexpr const char* kMagnetMissionName = "Collect Berries With Magnet";

void setActive(GameObject* object, bool active) {
    if (object != nullptr) {
        object->setActive(active);
    }
}

bool shown(const GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}
}  // namespace

TestBall* TestBall::find(const Scene& scene) {
    const GameObject* o = scene.find("TestBall");
    return o != nullptr ? o->getComponent<TestBall>() : nullptr;
}

int TestBall::missionMode() const {
    return scene().store().read(keys::kMissionMode);
}

void TestBall::onLoad() {
    brick_start_count = jsondatacontroller->brick_start_count;
    brick_end_count = jsondatacontroller->brick_end_count;
}

void TestBall::onStart() {
    balldead = false;
    testball = gameObject().getComponent<Body2D>();
    scene().time().setSpeed(1.0f, Time::kDefaultFixedStep);
    gameObject().setActive(true);
    testball->setVelocity({0.0f, 0.0f});
    if (missionMode() == kEndlessMode) {
        leftLane = 3;
        RightLane = 5;
    } else if (missionMode() == kMissionModeOn) {
        LaneRange range;
        if (laneRangeForWidth(brick_start_count, range)) {
            leftLane = range.left;
            RightLane = range.right;
        }
        if (laneRangeForWidth(brick_end_count, range)) {
            endlane = range.left;
        }
    }
    setActive(SwapCollider, false);
    brickBounce = 0;
    setActive(NewRecord, false);
    SpwanBricks(0);
    Score = 0;
    if (ScoreText != nullptr) {
        ScoreText->text = "0";
    }
    setActive(bonuscoin, false);
    setActive(characterMagnet, false);
    setActive(CoinMagnet, false);
    setActive(Slowmotion, false);
    setActive(GuardBubble, false);
    guardbubbleactive = false;
    setActive(guardPower, false);
}

void TestBall::onFrameTick(float /*dt*/) {
    if (!moveable) {
        return;
    }
    const Input& input = scene().input();
    const int half = input.screenWidth() / 2;
    for (const Touch& touch : input.touches()) {
        const int finger = touch.fingerId;
        if ((finger != 0 && finger != 1) || input.claimed(finger)) {
            continue;  // other fingers, and touches the UI took, do not steer
        }
        // The touch at the list position equal to its finger number must have just begun.
        if (finger >= input.touchCount() || input.touch(finger).phase != TouchPhase::Began) {
            continue;
        }
        if (touch.position.x < float(half)) {
            ChangeLane(-1);
            return;
        }
        if (touch.position.x > float(half)) {
            ChangeLane(1);
            return;
        }
    }
    if (shown(Water1) && shown(Water2) && shown(Water3)) {
        rerollActiveBricks(nullptr);
    }
    if (bubblejump == kGuardBubbleBounces) {
        setActive(GuardBubble, false);
        guardbubbleactive = false;
        bubblejump = 0;
    }
    if (bonusactive) {
        for (GameObject* brick : BrickList) {
            if (shown(brick)) {
                brick->getComponent<Brick>()->Bonus_Round_Brick();
            }
        }
    }
}

void TestBall::onPhysicsTick(float /*dt*/) {
    Active_Bricks_Ingame = countShown(BrickList);
}

void TestBall::ChangeLane(std::int32_t direction) {
    const std::int32_t lane = m_CurrentLane + direction;
    if (lane < leftLane || lane > RightLane) {
        return;
    }
    m_CurrentLane = lane;
    m_TargetPosition = float(lane - kCentreLane);
    scene().tweens().moveX(gameObject(), m_TargetPosition, kLaneMoveSeconds);
    if (scene().trace().enabled()) {
        scene().trace().line(jsonText(nlohmann::json{
            {"event", "lane"}, {"frame", scene().time().frameCount()}, {"lane", lane}}));
    }
}

void TestBall::SpwanBricks(std::int32_t varx) {
    const int mode = missionMode();
    if (mode == kMissionModeOn && (leftLane == 0 || leftLane == endlane)) {
        return;
    }
    int width = 0;
    if (mode == kEndlessMode || (mode == kMissionModeOn && brick_start_count == 3)) {
        width = varx == 10 ? 5 : varx == 20 ? 7 : varx == 26 ? 9 : 0;
    } else if (mode == kMissionModeOn && brick_start_count == 5) {
        width = varx == 0 ? 5 : varx == 10 ? 7 : varx == 16 ? 9 : 0;
    } else if (mode == kMissionModeOn && brick_start_count == 7) {
        width = varx == 0 ? 7 : varx == 10 ? 9 : 0;
    } else if (mode == kMissionModeOn && brick_start_count == 9) {
        width = varx == 0 ? 9 : 0;
    }
    LaneRange range;
    if (laneRangeForWidth(width, range)) {
        leftLane = range.left;
        RightLane = range.right;
    }
}

void TestBall::forceonball(std::int32_t bouncecount) {
    testball->setVelocity({0.0f, 0.0f});
    const int mode = missionMode();
    if (mode == kEndlessMode) {
        testball->setVelocity({0.0f, bouncecount <= 18 ? kBounceSpeed : kFastBounceSpeed});
        if (!bonusactive && moveable) {
            coinHandler->GenerateCoins();
        }
        return;
    }
    if (mode != kMissionModeOn) {
        return;
    }
    const int start = brick_start_count;
    const int end = brick_end_count;
    float speed = kBounceSpeed;
    if (start == 3 && (end == 7 || end == 9)) {
        speed = bouncecount <= 18 ? kBounceSpeed : kFastBounceSpeed;
    } else if (start == 5 && (end == 7 || end == 9)) {
        speed = bouncecount <= 8 ? kBounceSpeed : kFastBounceSpeed;
    } else if (start == 7 || start == 9) {
        // A row that starts wide bounces high, like the seven-brick row; any other pair of
        // widths (a record the table does not cover) bounces at the normal speed rather than
        // not at all.
        speed = kFastBounceSpeed;
    }
    testball->setVelocity({0.0f, speed});
}

void TestBall::showScore() {
    if (ScoreText == nullptr) {
        return;
    }
    const bool magnetMission = jsondatacontroller->mission_name == kMagnetMissionName;
    ScoreText->text = std::to_string(magnetMission ? Fish_By_Magnet_Score : Score);
}

void TestBall::traceEvent(const char* event, const char* detail) const {
    Trace& trace = scene().trace();
    if (!trace.enabled()) {
        return;
    }
    nlohmann::json line{{"event", event},
                        {"frame", scene().time().frameCount()},
                        {"bounce", brickBounce},
                        {"score", Score}};
    if (detail != nullptr) {
        line["what"] = detail;
    }
    trace.line(jsonText(line));
}

void TestBall::onContactEnter(Body2D& other) {
    if (balldead) {
        return;
    }
    GameObject& o = other.gameObject();
    const std::string& tag = o.tag();
    if (tag == "Brick") {
        sound_manager->Play_jump_audio();
        forceonball(brickBounce);
        if (!moveable) {
            return;
        }
        if (shown(GuardBubble)) {
            ++bubblejump;
        }
        if (bonusactive) {
            setActive(SwapCollider, true);
            coinHandler->bonusround();
            return;
        }
        setActive(SwapCollider, true);
        if (shown(owl)) {
            owl1script->startTask(owl1script->OwlCapture());
        } else if (shown(owl2)) {
            owl2script->startTask(owl2script->OwlCapture());
        }
    } else if (tag == "Coin") {
        if (shown(characterMagnet)) {
            ++Fish_By_Magnet_Score;
        }
        o.setActive(false);
        ++Score;
        showScore();
        traceEvent("pickup", "berry");
        if (missionMode() == kEndlessMode) {
            sethighscore();
        }
    } else if (tag == "BonusCoin") {
        sound_manager->Play_powerup_audio();
        setActive(bonuscoin, false);
        bonusactive = true;
        traceEvent("pickup", "bonus bag");
        startTask(bonusround());
    } else if (tag == "Coin Magnet") {
        sound_manager->Play_powerup_audio();
        setActive(CoinMagnet, false);
        setActive(characterMagnet, true);
        traceEvent("pickup", "berry magnet");
        startTask(CharacterMagnet());
    } else if (tag == "SlowMotionPowerUp") {
        sound_manager->Play_powerup_audio();
        setActive(Slowmotion, false);
        slowmotionactive = true;
        traceEvent("pickup", "slow motion");
        startTask(slowmotion());
    } else if (tag == "GuardPower") {
        sound_manager->Play_powerup_audio();
        guardbubbleactive = true;
        setActive(GuardBubble, true);
        setActive(guardPower, false);
        traceEvent("pickup", "guard");
    } else if (tag == "Owl1") {
        sound_manager->Play_death_audio();
        deathCause_ = "owl";
        gameOver();
    } else if (tag == "Water") {
        if (guardbubbleactive) {
            guardbubbleactive = false;
            setActive(GuardBubble, false);
            bubblejump = 0;
            forceonball(brickBounce);
            return;
        }
        sound_manager->Play_death_audio();
        deathCause_ = "water";
        gameOver();
    }
}

void TestBall::rerollActiveBricks(const GameObject* except) {
    for (GameObject* brick : BrickList) {
        if (brick != except && shown(brick)) {
            brick->getComponent<Brick>()->RandomBrick();
        }
    }
    // While the swap of this bounce is still to come, the row is not yet the one to land on.
    if (!shown(SwapCollider)) {
        keepWayOut();
    }
}

// In a mission, the row the bird is to land on (after a bounce's swap, and after each later
// re-roll) must leave it a solid brick it can reach in time: one within two lanes, with no
// lane an owl is about to dive into on the way there. When the faces drawn leave none, the nearest
// such brick shows its solid face instead. Every face is drawn as before, so a run that never meets
// this keeps its course; only the outcome in this one case changes.
void TestBall::keepWayOut() {
    if (!keepAWayOut || bonusactive || missionMode() != kMissionModeOn) {
        return;
    }
    std::vector<int> warned;
    for (const Owl* owl :
         {static_cast<const Owl*>(owl1script), static_cast<const Owl*>(owl2script)}) {
        if (owl != nullptr) {
            if (const std::optional<int> lane = owl->warnedLane()) {
                warned.push_back(*lane);
            }
        }
    }
    GameObject* nearest = nullptr;
    int nearestLanes = kReachLanes + 1;
    for (GameObject* brick : BrickList) {
        if (!shown(brick)) {
            continue;
        }
        // A brick in a swap counts where it lands.
        const float x = scene().tweens().xDestination(*brick).value_or(brick->position().x);
        const int lane = int(std::lround(x)) + 4;
        const int lanes = std::abs(lane - m_CurrentLane);
        // Reached without flying under an owl about to dive: no warned lane on the way.
        const bool underOwl = std::any_of(warned.begin(), warned.end(), [&](int w) {
            return std::min(lane, m_CurrentLane) <= w && w <= std::max(lane, m_CurrentLane);
        });
        if (lanes > kReachLanes || underOwl) {
            continue;
        }
        if (shown(brick->child(0))) {
            return;  // a way out
        }
        if (lanes < nearestLanes) {
            nearest = brick;
            nearestLanes = lanes;
        }
    }
    if (nearest != nullptr) {
        nearest->getComponent<Brick>()->Bonus_Round_Brick();
    }
}

void TestBall::onContactExit(Body2D& other) {
    if (!moveable) {
        return;
    }
    GameObject& o = other.gameObject();
    if (o.tag() == "Brick1") {
        ball_collided_with = &o;
        if (missionMode() == kEndlessMode || brickBounce >= 2) {
            rerollActiveBricks(ball_collided_with);
        }
    } else if (o.tag() == "SwapCollider") {
        setActive(SwapCollider, false);
        ++brickBounce;
        if (!bonusactive) {
            brickswapcontroller->Swap_Bricks(ball_collided_with);
            keepWayOut();
        }
    }
}

void TestBall::sethighscore() {
    SettingsStore& store = scene().store();
    if (Score > store.read(keys::kHighScore)) {
        // raise, not write: another game on the same folder may hold a higher best.
        store.raise(keys::kHighScore, Score);
        if (!newrecordshown) {
            startTask(newrecord());
        }
    }
}

void TestBall::gameOver() {
    if (!balldead) {
        traceEvent("game_over", deathCause_);
    }
    scene().time().setTimeScale(1.0f);
    balldead = true;
    if (missionMode() == kMissionModeOn) {
        guihandler->Mission_Failed_GUI();
    } else {
        guihandler->GameOver_GUI(Score);
    }
    gameObject().setActive(false);
    gameObject().setPosition(kGameOverPosition);
}

void TestBall::Mission_Complete_Condition() {
    moveable = false;
    const bool narrow = leftLane == 2 || leftLane == 3;
    gameObject().setLocalScale(narrow ? Vec3{0.4f, 0.4f, 1.27f} : Vec3{0.5f, 0.5f, 1.27f});
    const float y = narrow ? 2.3f : leftLane == 1 ? 4.6f : 7.5f;
    scene().tweens().move(gameObject(), {0.0f, y, 0.0f}, 1.0f);
    testball->setType(BodyType::Static);
}

Task TestBall::bonusround() {
    coinHandler->bonusround();
    co_await WaitSeconds{2.0f};
    bonusactive = false;
}

Task TestBall::CharacterMagnet() {
    co_await WaitSeconds{4.0f};
    setActive(characterMagnet, false);
}

Task TestBall::slowmotion() {
    // Game over hides the player and so ends this task in the middle of its wait. The end of
    // slow motion runs however the task ends: otherwise the physics step stayed halved and a
    // continued run counted its mission timer double.
    struct EndSlowMotion {
        TestBall& ball;
        ~EndSlowMotion() {
            ball.scene().time().setSpeed(1.0f, Time::kDefaultFixedStep);
            ball.slowmotionactive = false;
        }
    };
    scene().time().setSpeed(kSlowMotionScale, Time::kDefaultFixedStep * kSlowMotionScale);
    const EndSlowMotion end{*this};
    co_await WaitRealSeconds{7.0f};
}

Task TestBall::newrecord() {
    setActive(NewRecord, true);
    co_await WaitSeconds{1.5f};
    setActive(NewRecord, false);
    newrecordshown = true;
}

}  // namespace tw
