#include "scenes/GameScene.h"

#include <string>

#include "missions/Alphabet_Spawner.h"
#include "missions/JsonDataController.h"
#include "platform/Camera.h"
#include "play/Brick.h"
#include "play/BrickSpawnController.h"
#include "play/BrickSwapController.h"
#include "play/Brick_Checker.h"
#include "play/GameManager.h"
#include "play/SwappingCollider.h"
#include "play/TestBall.h"
#include "scenes/SceneKit.h"
#include "services/Analytics_Manager.h"
#include "services/MusicPlayer.h"
#include "services/Notification_Manager.h"
#include "services/Sound_Manager.h"
#include "services/StoredVolume.h"

namespace tw {

namespace {
// Lane of Brick1..Brick9: the three centre bricks first, then pairs outwards.
constexpr std::array<int, 9> kBrickLanes{3, 4, 5, 2, 6, 1, 7, 0, 8};
constexpr Vec2 kFaceSize{0.96f, 0.7f};
// The faces are thin slabs at the top of the brick: the player lands on them from above.
constexpr Vec2 kFaceHalf{0.42f, 0.15f};
constexpr Vec2 kFaceOffset{0.0f, 0.2f};
// The brick's own trigger ends 1.4 units below the swap trigger's top, so rising out of a
// brick always comes a few physics steps before rising out of the swap trigger.
constexpr Vec2 kBrickTriggerHalf{0.45f, 0.5f};
constexpr Vec2 kBrickTriggerOffset{0.0f, 0.1f};
constexpr float kSwapTriggerCentreY = -3.0f;
constexpr Vec2 kSwapTriggerHalf{4.6f, 1.5f};
constexpr float kPlayerSpriteSize = 3.6f;     // at scale 1; 1.0 at the start scale
constexpr float kPlayerRadius = 1.2f;         // at scale 1
constexpr Vec2 kBackgroundSize{5.7f, 10.0f};  // covers the size-5 view at scale (1, 1.01)
}  // namespace

GameSceneParts buildGameScene(Scene& scene, const GameSceneOptions& options) {
    GameSceneParts parts;
    buildPlayField(scene, parts, options);
    buildPickups(scene, parts);
    buildOwls(scene, parts);
    buildScenery(scene, parts);
    buildScreens(scene, parts, options.keyHints);
    // Left and Right steer the bird here, unless a panel is up.
    scene.ui().setLaneKeysSteer(true);
    return parts;
}

void buildPlayField(Scene& scene, GameSceneParts& parts, const GameSceneOptions& options) {
    using namespace kit;
    parts.mission = &object(scene, "JsonDataController")
                         .addComponent<JsonDataController>(options.missions, options.fixedMission);

    GameObject& camera = object(scene, "MainCamera", "MainCamera", nullptr, {0, 0, -10});
    camera.addComponent<Camera>(5.0f);
    parts.camera = &camera;
    GameObject& background = object(scene, "Background", "Untagged", &camera, {0, 0, 10});
    sprite(background, "background", kBackgroundSize, kSky);
    parts.background = &background;

    parts.sound = &object(scene, "Sound_Manager").addComponent<Sound_Manager>();
    parts.sound->gameObject().addComponent<StoredVolume>();
    parts.sound->gameObject().addComponent<MusicPlayer>();
    parts.analytics = &object(scene, "Analytics_Manager").addComponent<Analytics_Manager>();
    parts.notifications =
        &object(scene, "Notification_Manager").addComponent<Notification_Manager>();
    parts.letters = &buildLetterPickup(scene);

    // The brick row.
    GameObject& row = object(scene, "Bricks");
    std::vector<GameObject*> faces;
    for (std::size_t i = 0; i < kBrickLanes.size(); ++i) {
        const std::string name = "Brick" + std::to_string(i + 1);
        GameObject& brick =
            object(scene, name, "Brick1", &row, {float(kBrickLanes[i] - 4), field::kBrickY, 0});
        trigger(brick, box(kBrickTriggerHalf, kBrickTriggerOffset));
        GameObject& solid = object(scene, name + "_Solid", "Brick", &brick);
        sprite(solid, "SKY_BASE", kFaceSize, kBricks);
        trigger(solid, box(kFaceHalf, kFaceOffset));
        GameObject& water = object(scene, name + "_Water", "Water", &brick);
        sprite(water, "SKY_BASE2", kFaceSize, kBricks);
        trigger(water, box(kFaceHalf, kFaceOffset));
        water.setActive(false);
        brick.addComponent<Brick>().bricks = &brick;
        parts.bricks[i] = &brick;
        faces.push_back(&solid);
        faces.push_back(&water);
    }
    const std::vector<GameObject*> brickList(parts.bricks.begin(), parts.bricks.end());

    // The swap trigger spans the whole row.
    GameObject& swap =
        object(scene, "SwapCollider", "SwapCollider", nullptr, {0, kSwapTriggerCentreY, 0});
    trigger(swap, box(kSwapTriggerHalf));
    parts.swapTrigger = &swap;

    // The player, under a parent whose x axis carries the lanes.
    GameObject& lanes = object(scene, "Lanes");
    GameObject& player =
        object(scene, "TestBall", "TestBall", &lanes, {0, field::kPlayerStartY, 0});
    player.setLocalScale({field::kPlayerScale, field::kPlayerScale, 1});
    sprite(player, "character", {kPlayerSpriteSize, kPlayerSpriteSize}, kPlayer);
    player.addComponent<Body2D>(BodyType::Dynamic, std::vector<ShapeDef>{circle(kPlayerRadius)},
                                field::kPlayerGravityScale);
    parts.player = &player;
    TestBall& ball = player.addComponent<TestBall>();
    parts.testBall = &ball;

    auto& spawn = object(scene, "BrickSpawnController").addComponent<BrickSpawnController>();
    spawn.testball = &player;
    spawn.Brick1 = parts.bricks[0];
    spawn.Brick2 = parts.bricks[1];
    spawn.Brick3 = parts.bricks[2];
    spawn.Brick4 = parts.bricks[3];
    spawn.Brick5 = parts.bricks[4];
    spawn.Brick6 = parts.bricks[5];
    spawn.Brick7 = parts.bricks[6];
    spawn.Brick8 = parts.bricks[7];
    spawn.Brick9 = parts.bricks[8];
    spawn.jsondatacontroller = parts.mission;
    parts.brickSpawn = &spawn;

    GameObject& swapControllers = object(scene, "BrickSwapController");
    auto& checker = swapControllers.addComponent<Brick_Checker>();
    checker.bricks_in_game = faces;
    checker.jsondatacontroller = parts.mission;
    parts.brickChecker = &checker;
    auto& swapper = swapControllers.addComponent<BrickSwapController>();
    swapper.BrickList = brickList;
    swapper.brick_Checker = &checker;
    parts.brickSwap = &swapper;

    auto& manager = object(scene, "GameManager").addComponent<GameManager>();
    manager.background = &background;
    manager.MainCamera = &camera;
    manager.testball = &player;
    manager.alphabet_Spawner = parts.letters;
    manager.jsondatacontroller = parts.mission;
    manager.notification_manager = parts.notifications;
    manager.analytics_manager = parts.analytics;
    parts.gameManager = &manager;

    auto& sequence = swap.addComponent<SwappingCollider>();
    sequence.gamemanager = &manager;
    sequence.brickspawncontroller = &spawn;
    sequence.jsondatacontroller = parts.mission;
    sequence.alphabet_Spawner = parts.letters;
    sequence.testballscript = &ball;
    parts.swappingCollider = &sequence;

    ball.sound_manager = parts.sound;
    ball.SwapCollider = &swap;
    ball.BrickList = brickList;
    ball.Water1 = parts.bricks[0]->child(1);
    ball.Water2 = parts.bricks[1]->child(1);
    ball.Water3 = parts.bricks[2]->child(1);
    ball.brickswapcontroller = &swapper;
    ball.keepAWayOut = options.keepAWayOut;
    ball.jsondatacontroller = parts.mission;
}

}  // namespace tw
