#pragma once

#include <string>
#include <vector>

#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"

namespace tw::kit {

// Draw layers of the game scene, back to front.
enum Layer : int {
    kSky = 0,
    kFarClouds = 10,
    kHills = 20,
    kWindmill = 30,
    kNearClouds = 40,
    kBricks = 50,
    kPickups = 60,
    kTrail = 65,
    kPlayer = 70,
    kAroundPlayer = 75,
    kOwls = 80,
};

inline GameObject& object(Scene& scene, std::string name, std::string tag = "Untagged",
                          GameObject* parent = nullptr, Vec3 at = {}) {
    GameObject& o = scene.createObject(std::move(name), std::move(tag), parent);
    o.setLocalPosition(at);
    return o;
}

inline SpriteRenderer& sprite(GameObject& o, std::string name, Vec2 size, int layer) {
    return o.addComponent<SpriteRenderer>(std::move(name), size, layer);
}

inline ShapeDef box(Vec2 halfSize, Vec2 offset = {}) {
    return {.kind = ShapeDef::Kind::Box, .offset = offset, .halfSize = halfSize};
}

inline ShapeDef circle(float radius, Vec2 offset = {}) {
    return {.kind = ShapeDef::Kind::Circle, .offset = offset, .radius = radius};
}

// A trigger that moves only when the game moves it.
inline Body2D& trigger(GameObject& o, ShapeDef shape) {
    return o.addComponent<Body2D>(BodyType::Static, std::vector<ShapeDef>{shape});
}

// A trigger that must also notice other moved triggers (the physics only pairs bodies when
// one of them is simulated): simulated, but weightless and still.
inline Body2D& sensingTrigger(GameObject& o, ShapeDef shape) {
    Body2D& body = o.addComponent<Body2D>(BodyType::Dynamic, std::vector<ShapeDef>{shape}, 0.0f);
    body.followsObject = true;
    return body;
}

}  // namespace tw::kit
