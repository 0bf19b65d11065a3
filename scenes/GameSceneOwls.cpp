#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "play/GameManager.h"
#include "play/SwappingCollider.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"

namespace tw {

namespace {
constexpr Vec2 kOwlSize{1.2f, 1.0f};
constexpr Vec2 kOwlHalf{0.42f, 0.34f};
constexpr Vec2 kSignalSize{0.6f, 0.9f};
}  // namespace

void buildOwls(Scene& scene, GameSceneParts& parts) {
    using namespace kit;
    GameObject& signal1 =
        object(scene, "AttackSignal1", "Untagged", nullptr, {0, field::kAttackSignalY, 0});
    sprite(signal1, "attack_signal", kSignalSize, kPickups);
    GameObject& signal2 =
        object(scene, "AttackSignal2", "Untagged", nullptr, {0, field::kAttackSignalY, 0});
    sprite(signal2, "attack_signal", kSignalSize, kPickups);

    // Each owl's component sits on the owl, so it hears the owl's own trigger.
    GameObject& owl1 = object(scene, "Owl1", "Owl1", nullptr, {0, field::kOwlHoverY, 0});
    sprite(owl1, "owl1", kOwlSize, kOwls);
    trigger(owl1, box(kOwlHalf));
    auto& script1 = owl1.addComponent<Owl1>();
    script1.sound_manager = parts.sound;
    script1.owl1 = &owl1;
    script1.testball = parts.testBall;
    script1.AttackSignal = &signal1;
    script1.jsondatacontroller = parts.mission;

    GameObject& owl2 = object(scene, "Owl2", "Owl2", nullptr, {0, field::kOwlHoverY, 0});
    sprite(owl2, "owl2", kOwlSize, kOwls);
    trigger(owl2, box(kOwlHalf));
    auto& script2 = owl2.addComponent<Owl2>();
    script2.sound_manager = parts.sound;
    script2.owl2 = &owl2;
    script2.player = parts.player;
    script2.testball = parts.testBall;
    script2.AttackSignal = &signal2;
    script2.jsondatacontroller = parts.mission;

    parts.owl1 = &owl1;
    parts.owl2 = &owl2;
    parts.owl1Script = &script1;
    parts.owl2Script = &script2;
    parts.attackSignal1 = &signal1;
    parts.attackSignal2 = &signal2;

    TestBall& ball = *parts.testBall;
    ball.owl = &owl1;
    ball.owl2 = &owl2;
    ball.owl1script = &script1;
    ball.owl2script = &script2;
    parts.swappingCollider->owl1script = &script1;
    parts.swappingCollider->owl2script = &script2;
    parts.gameManager->owl1script = &script1;
    parts.gameManager->owl2script = &script2;
}

}  // namespace tw
