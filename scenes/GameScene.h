#pragma once

#include "shared/SceneNames.h"

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "missions/MissionFields.h"

namespace tw {

class Ad_Manager;
class Alphabet_Spawner;
class Analytics_Manager;
class BackGroundCloudMover;
class BonusController;
class BonusSpawnscript;
class BrickSpawnController;
class BrickSwapController;
class Brick_Checker;
class ButtonHandler;
class CharacterTrail;
class CoinHandler;
class CoinMagnetController;
class CoinMagnetSpawner;
class GUIHandler;
class InGameMissionDetails;
class GameCompleteState_Script;
class GameManager;
class GameObject;
class GuardBubble;
class GuardBubbleController;
class GuardPowerScript;
class JsonDataController;
class Notification_Manager;
class Owl1;
class Owl2;
class RotateWindMill;
class Scene;
class SlowMotionController;
class SlowMotionPowerScript;
class Sound_Manager;
class SwappingCollider;
class TestBall;

// The layout of the play field, in world units.
namespace field {
inline constexpr float kBrickY = -3.5f;       // centre of every brick
inline constexpr float kPlayerStartY = 0.5f;  // the player falls from here at the start
inline constexpr float kPlayerGravityScale =
    3.7f;                                     // with gravity 9.81: a speed-20 bounce rises 5.5
inline constexpr float kPlayerScale = 0.28f;  // before the wide-row change to 0.24
inline constexpr float kOwlHoverY = 6.0f;
inline constexpr float kAttackSignalY = -1.6f;
inline constexpr float kPowerUpY = 0.3f;
}  // namespace field

// What a game scene is made of, for the code that builds it and for tests that look inside.
struct GameSceneParts {
    GameObject* player = nullptr;
    TestBall* testBall = nullptr;
    GameObject* swapTrigger = nullptr;
    SwappingCollider* swappingCollider = nullptr;
    std::array<GameObject*, 9> bricks{};  // Brick1..Brick9
    BrickSpawnController* brickSpawn = nullptr;
    BrickSwapController* brickSwap = nullptr;
    Brick_Checker* brickChecker = nullptr;
    GameManager* gameManager = nullptr;
    GameObject* camera = nullptr;
    GameObject* background = nullptr;
    JsonDataController* mission = nullptr;
    Sound_Manager* sound = nullptr;
    GUIHandler* gui = nullptr;
    ButtonHandler* buttons = nullptr;
    Ad_Manager* ads = nullptr;
    GameCompleteState_Script* gameComplete = nullptr;
    InGameMissionDetails* briefing = nullptr;
    Analytics_Manager* analytics = nullptr;
    Notification_Manager* notifications = nullptr;
    Alphabet_Spawner* letters = nullptr;
    CoinHandler* coinHandler = nullptr;
    std::vector<GameObject*> bonusBerries;
    std::vector<GameObject*> boxBerries;
    std::vector<GameObject*> boxBerries2;
    GameObject* guardPower = nullptr;
    GameObject* slowMotionPower = nullptr;
    GameObject* magnetPower = nullptr;
    GameObject* bonusBag = nullptr;
    GuardBubbleController* guardSchedule = nullptr;
    SlowMotionController* slowMotionSchedule = nullptr;
    CoinMagnetController* magnetSchedule = nullptr;
    BonusController* bonusSchedule = nullptr;
    GuardPowerScript* guardPlacement = nullptr;
    SlowMotionPowerScript* slowMotionPlacement = nullptr;
    CoinMagnetSpawner* magnetPlacement = nullptr;
    BonusSpawnscript* bonusPlacement = nullptr;
    GameObject* guardBubbleAround = nullptr;  // shown around the player
    GameObject* magnetAura = nullptr;
    GameObject* floatingBubble = nullptr;
    GuardBubble* floatingBubbleScript = nullptr;
    GameObject* owl1 = nullptr;
    GameObject* owl2 = nullptr;
    Owl1* owl1Script = nullptr;
    Owl2* owl2Script = nullptr;
    GameObject* attackSignal1 = nullptr;
    GameObject* attackSignal2 = nullptr;
    BackGroundCloudMover* clouds = nullptr;
    RotateWindMill* windmill = nullptr;
    GameObject* windmillFan = nullptr;
    CharacterTrail* trail = nullptr;
    GameObject* trailObject = nullptr;
};

// The mission catalogue in the source tree, for builds run where they were made.
inline constexpr const char* kSourceMissionCatalogue = TW_SOURCE_ASSETS_DIR "/Missions.json";

struct GameSceneOptions {
    std::filesystem::path missions = kSourceMissionCatalogue;  // read at every load of the scene
    std::optional<MissionFields> fixedMission;  // played in place of the catalogue's (tests)
    bool keyHints = false;  // the how-to-play hint names the keys too (a desktop window)
    bool keepAWayOut = true;  // a re-roll keeps a solid brick in reach (off: to show the trap)
};

// Builds the game scene: the wiring a scene editor would hold.
GameSceneParts buildGameScene(Scene& scene, const GameSceneOptions& options = {});

// The parts of it, one builder each (the play field first; the others attach to it).
void buildPlayField(Scene& scene, GameSceneParts& parts, const GameSceneOptions& options);
void buildPickups(Scene& scene, GameSceneParts& parts);
void buildOwls(Scene& scene, GameSceneParts& parts);
void buildScenery(Scene& scene, GameSceneParts& parts);
void buildScreens(Scene& scene, GameSceneParts& parts, bool keyHints = false);
// The letter pickup of word missions, with the component that places and collects it.
Alphabet_Spawner& buildLetterPickup(Scene& scene);

}  // namespace tw
