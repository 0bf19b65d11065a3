#include "play/BackGroundCloudMover.h"
#include "play/CharacterTrail.h"
#include "play/GravityController.h"
#include "play/RotateWindMill.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"

namespace tw {

void buildScenery(Scene& scene, GameSceneParts& parts) {
    using namespace kit;
    // Strips repeat across the whole view; their texture is shared like a material.
    auto strip = [&](const char* name, const char* art, float y, Vec2 size,
                     int layer) -> GameObject& {
        GameObject& o = object(scene, name, "Untagged", nullptr, {0, y, 0});
        sprite(o, art, size, layer).repeatX = true;
        return o;
    };
    GameObject& back = strip("CloudsBack", "cloud_back", 4.0f, {8.0f, 2.0f}, kFarClouds);
    strip("Hills", "hills", -4.6f, {8.0f, 2.0f}, kHills);
    GameObject& front = strip("CloudsFront", "cloud_front", -5.6f, {9.0f, 2.25f}, kNearClouds);

    auto& mover = object(scene, "BackGroundCloudMover").addComponent<BackGroundCloudMover>();
    mover.cloud_front = &front;
    mover.cloud_back = &back;
    parts.clouds = &mover;

    // A small windmill in the hills, under the row so its sails never cover a brick.
    GameObject& tower = object(scene, "WindMill", "Untagged", nullptr, {2.35f, -4.55f, 0});
    sprite(tower, "windmill_tower", {0.5f, 1.0f}, kWindmill);
    tower.addComponent<GravityController>();
    // The sail's hub sits on the tower's axle (x 64, y 40 of its 128x256 picture).
    GameObject& fan = object(scene, "WindMillFan", "Untagged", &tower, {0, 0.34f, 0});
    sprite(fan, "windmill_sail", {0.85f, 0.85f}, kWindmill + 1);
    auto& mill = tower.addComponent<RotateWindMill>();
    mill.WindMillFan = &fan;
    parts.windmill = &mill;
    parts.windmillFan = &fan;

    GameObject& trailObject = object(scene, "Trail");
    sprite(trailObject, "trail", {0.6f, 0.3f}, kTrail);
    auto& trail = object(scene, "CharacterTrail").addComponent<CharacterTrail>();
    trail.charactertrail = &trailObject;
    trail.testball = parts.player;
    parts.trail = &trail;
    parts.trailObject = &trailObject;
}

}  // namespace tw
