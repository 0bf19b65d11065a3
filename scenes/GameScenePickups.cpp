#include <string>

#include "missions/JsonDataController.h"
#include "pickups/Coin.h"
#include "pickups/CoinHandler.h"
#include "pickups/GuardBubble.h"
#include "pickups/PowerUpPlacement.h"
#include "pickups/PowerUpSchedule.h"
#include "platform/EffectLifetime.h"
#include "play/Brick_Checker.h"
#include "play/SwappingCollider.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"

namespace tw {

namespace {
// A coin-box column: the player bounces up through these heights in its lane. The second box
// holds as many berries, one lane to the right, when the row is nine bricks wide.
constexpr std::array<float, 4> kColumnHeights{-1.7f, -0.7f, 0.3f, 1.3f};
// Bonus round: two rows of 18 berries, two per lane, in lane order.
constexpr std::array<float, 2> kBonusRowHeights{-1.2f, 0.6f};
constexpr float kBonusPairOffset = 0.22f;
constexpr float kBerrySize = 0.45f;
constexpr float kBerryRadius = 0.22f;
constexpr float kPowerUpSize = 0.7f;
constexpr float kPowerUpRadius = 0.3f;
constexpr float kAuraSize = 2.4f;

GameObject& berry(Scene& scene, const std::string& name, GameObject& parent, Vec3 at,
                  GameSceneParts& parts) {
    using namespace kit;
    GameObject& b = object(scene, name, "Coin", &parent, at);
    sprite(b, "berry", {kBerrySize, kBerrySize}, kPickups);
    trigger(b, circle(kBerryRadius));
    auto& coin = b.addComponent<Coin>();
    coin.CharacterMagnet = parts.magnetAura;
    coin.sound_manager = parts.sound;
    return b;
}
}  // namespace

void buildPickups(Scene& scene, GameSceneParts& parts) {
    using namespace kit;
    GameObject& player = *parts.player;
    TestBall& ball = *parts.testBall;

    // Around the player: the magnet aura (a trigger of its own, so berries notice it) and the
    // guard bubble (only a picture). Their sizes are in the player's scaled space.
    const float inv = 1.0f / field::kPlayerScale;
    GameObject& aura = object(scene, "CharacterMagnet", "CharacterMagnet", &player);
    sprite(aura, "magnet_aura", {kAuraSize * inv, kAuraSize * inv}, kAroundPlayer);
    sensingTrigger(aura, circle(kAuraSize * 0.5f * inv));
    parts.magnetAura = &aura;
    GameObject& bubble = object(scene, "GuardBubble", "Untagged", &player);
    sprite(bubble, "guard_bubble", {1.4f * inv, 1.4f * inv}, kAroundPlayer);
    parts.guardBubbleAround = &bubble;
    ball.characterMagnet = &aura;
    ball.GuardBubble = &bubble;

    // Berries.
    GameObject& coinCase = object(scene, "CoinCase");
    auto& handler = coinCase.addComponent<CoinHandler>();
    parts.coinHandler = &handler;
    for (std::size_t row = 0; row < kBonusRowHeights.size(); ++row) {
        for (int lane = 0; lane < 9; ++lane) {
            for (float side : {-kBonusPairOffset, kBonusPairOffset}) {
                const Vec3 at{float(lane - 4) + side, kBonusRowHeights[row], 0};
                GameObject& b =
                    berry(scene, "BonusBerry" + std::to_string(parts.bonusBerries.size()), coinCase,
                          at, parts);
                parts.bonusBerries.push_back(&b);
            }
        }
    }
    for (float y : kColumnHeights) {
        parts.boxBerries.push_back(&berry(scene,
                                          "BoxBerry" + std::to_string(parts.boxBerries.size()),
                                          coinCase, {0, y, 0}, parts));
    }
    for (float y : kColumnHeights) {
        parts.boxBerries2.push_back(&berry(scene,
                                           "BoxBerryB" + std::to_string(parts.boxBerries2.size()),
                                           coinCase, {1, y, 0}, parts));
    }
    handler.CoinList = parts.bonusBerries;
    handler.coins_in_coinbox = parts.boxBerries;
    handler.coins_in_coinbox2 = parts.boxBerries2;
    handler.coin_script = parts.boxBerries.front()->getComponent<Coin>();
    ball.coinHandler = &handler;
    parts.brickChecker->coinhandler = &handler;

    // Power-ups: each object carries its placement, so the placement hears its trigger.
    // The guard and the magnet step aside from the others, so their triggers are simulated.
    auto powerUp = [&](const std::string& name, const std::string& tag, const std::string& art,
                       bool sensing) -> GameObject& {
        GameObject& p = object(scene, name, tag, nullptr, {0, field::kPowerUpY, 0});
        sprite(p, art, {kPowerUpSize, kPowerUpSize}, kPickups);
        if (sensing) {
            sensingTrigger(p, circle(kPowerUpRadius));
        } else {
            trigger(p, circle(kPowerUpRadius));
        }
        return p;
    };
    GameObject& guard = powerUp("GuardPower", "GuardPower", "powerup_guard", true);
    GameObject& slow =
        powerUp("SlowMotionPowerUp", "SlowMotionPowerUp", "powerup_slowmotion", false);
    GameObject& magnet = powerUp("CoinMagnet", "Coin Magnet", "powerup_magnet", true);
    GameObject& bag = powerUp("BonusCoin", "BonusCoin", "powerup_bonus", false);
    parts.guardPower = &guard;
    parts.slowMotionPower = &slow;
    parts.magnetPower = &magnet;
    parts.bonusBag = &bag;

    auto& guardPlace = guard.addComponent<GuardPowerScript>();
    guardPlace.Guardpower = &guard;
    auto& slowPlace = slow.addComponent<SlowMotionPowerScript>();
    slowPlace.SlowMotionPower = &slow;
    auto& magnetPlace = magnet.addComponent<CoinMagnetSpawner>();
    magnetPlace.CoinMagnet = &magnet;
    auto& bagPlace = bag.addComponent<BonusSpawnscript>();
    bagPlace.BonusPack = &bag;
    for (PowerUpPlacement* p : std::initializer_list<PowerUpPlacement*>{&guardPlace, &slowPlace,
                                                                        &magnetPlace, &bagPlace}) {
        p->jsondatacontroller = parts.mission;
    }
    parts.guardPlacement = &guardPlace;
    parts.slowMotionPlacement = &slowPlace;
    parts.magnetPlacement = &magnetPlace;
    parts.bonusPlacement = &bagPlace;

    GameObject& schedules = object(scene, "PowerUpSchedules");
    auto& guardSchedule = schedules.addComponent<GuardBubbleController>();
    guardSchedule.GuardPower = &guard;
    guardSchedule.guardpowerscript = &guardPlace;
    guardSchedule.jsondatacontroller = parts.mission;
    auto& slowSchedule = schedules.addComponent<SlowMotionController>();
    slowSchedule.SlowMotionPower = &slow;
    slowSchedule.slowmotionpowerscript = &slowPlace;
    slowSchedule.jsondatacontroller = parts.mission;
    auto& magnetSchedule = schedules.addComponent<CoinMagnetController>();
    magnetSchedule.PowerUp_CoinMagnet = &magnet;
    magnetSchedule.coinmagnetspawner = &magnetPlace;
    magnetSchedule.jsondatacontroller = parts.mission;
    auto& bagSchedule = schedules.addComponent<BonusController>();
    bagSchedule.BonusPack = &bag;
    bagSchedule.bonusspawnscript = &bagPlace;
    bagSchedule.jsondatacontroller = parts.mission;
    parts.guardSchedule = &guardSchedule;
    parts.slowMotionSchedule = &slowSchedule;
    parts.magnetSchedule = &magnetSchedule;
    parts.bonusSchedule = &bagSchedule;

    SwappingCollider& sequence = *parts.swappingCollider;
    sequence.coinmagnetcontroller = &magnetSchedule;
    sequence.bonuscontroller = &bagSchedule;
    sequence.slowmotioncontroller = &slowSchedule;
    sequence.guardbubblecontroller = &guardSchedule;

    ball.bonuscoin = &bag;
    ball.CoinMagnet = &magnet;
    ball.Slowmotion = &slow;
    ball.guardPower = &guard;

    // A loose bubble that pops into sparkles when touched. Nothing shows it during a run;
    // scene animations may.
    GameObject& pop = object(scene, "BubblePop", "Untagged", nullptr, {0, 0, 0});
    sprite(pop, "collect_effect", {1.0f, 1.0f}, kAroundPlayer);
    pop.addComponent<EffectLifetime>(0.5f);
    pop.setActive(false);
    GameObject& loose = object(scene, "FloatingBubble", "Untagged", nullptr, {0, 1.5f, 0});
    sprite(loose, "guard_bubble", {0.9f, 0.9f}, kPickups);
    trigger(loose, circle(0.45f));
    auto& looseScript = loose.addComponent<GuardBubble>();
    looseScript.guardBubble = &loose;
    looseScript.collectEffect = &pop;
    parts.floatingBubble = &loose;
    parts.floatingBubbleScript = &looseScript;
}

}  // namespace tw
