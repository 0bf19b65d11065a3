#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Task.h"

namespace tw {

class Body2D;
class BrickSwapController;
class CoinHandler;
class GUIHandler;
class GameObject;
class JsonDataController;
class Owl1;
class Owl2;
class Sound_Manager;
class TextLabel;

// The player character: falls onto the brick row, bounces at the bounce speed on solid
// faces, moves one lane per tap, collects berries and power-ups, and ends its run in water
// or on an owl.
class TestBall final : public Component {
public:
    // The player component on the active object named "TestBall", as the other components
    // find it at each use; none while the player is gone.
    static TestBall* find(const Scene& scene);

    static constexpr float kLaneMoveSeconds = 0.075f;
    static constexpr float kBounceSpeed = 20.0f;
    static constexpr float kFastBounceSpeed = 22.0f;
    static constexpr int kGuardBubbleBounces = 5;
    static constexpr float kSlowMotionScale = 0.5f;

    // What ended the run: "water", "owl" or "caught" (as the trace says).
    const char* deathCause() const { return deathCause_; }
    void onLoad() override;
    void onStart() override;
    void onFrameTick(float dt) override;
    void onPhysicsTick(float dt) override;
    void onContactEnter(Body2D& other) override;
    void onContactExit(Body2D& other) override;

    void ChangeLane(std::int32_t direction);
    void SpwanBricks(std::int32_t varx);
    void forceonball(std::int32_t bouncecount);
    void gameOver();
    // The won-mission pose: the bird stops taking touches and floats up to the middle.
    void Mission_Complete_Condition();
    void sethighscore();
    Task slowmotion();
    Task bonusround();
    Task CharacterMagnet();
    Task newrecord();

    // Inspector values, wired by the scene builder.
    Body2D* testball = nullptr;
    Sound_Manager* sound_manager = nullptr;
    GameObject* owl = nullptr;
    GameObject* owl2 = nullptr;
    GameObject* SwapCollider = nullptr;
    std::vector<GameObject*> BrickList;
    GameObject* Water1 = nullptr;
    GameObject* Water2 = nullptr;
    GameObject* Water3 = nullptr;
    GUIHandler* guihandler = nullptr;
    BrickSwapController* brickswapcontroller = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    CoinHandler* coinHandler = nullptr;
    Owl1* owl1script = nullptr;
    Owl2* owl2script = nullptr;
    GameObject* bonuscoin = nullptr;
    GameObject* characterMagnet = nullptr;
    GameObject* CoinMagnet = nullptr;
    GameObject* Slowmotion = nullptr;
    GameObject* GuardBubble = nullptr;
    GameObject* guardPower = nullptr;

    // Run state.
    float m_TargetPosition = 0.0f;
    std::int32_t m_CurrentLane = 4;
    std::int32_t brickBounce = 0;
    std::int32_t leftLane = 0;
    std::int32_t RightLane = 0;
    std::int32_t endlane = 0;
    GameObject* ball_collided_with = nullptr;
    std::int32_t Active_Bricks_Ingame = 0;
    std::int32_t bubblejump = 0;
    std::int32_t brick_start_count = 0;
    std::int32_t brick_end_count = 0;
    std::int32_t Score = 0;
    std::int32_t Fish_By_Magnet_Score = 0;
    bool newrecordshown = false;
    bool bonusactive = false;
    bool slowmotionactive = false;
    bool guardbubbleactive = false;
    bool balldead = false;
    TextLabel* ScoreText = nullptr;
    GameObject* NewRecord = nullptr;
    bool moveable = false;
    // A re-roll keeps a way out (below); off only to show what the row did without it.
    bool keepAWayOut = true;
    static constexpr int kReachLanes = 2;  // lane moves a player makes before the landing

private:
    const char* deathCause_ = "caught";  // for the run trace
    int missionMode() const;
    void rerollActiveBricks(const GameObject* except);
    void keepWayOut();
    void showScore();
    void traceEvent(const char* event, const char* detail = nullptr) const;
};

}  // namespace tw
