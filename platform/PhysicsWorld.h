#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Vec.h"

namespace tw {

enum class BodyType { Static, Kinematic, Dynamic };

// One collider shape in body-local coordinates, before the body's scale is applied.
struct ShapeDef {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 offset;                // centre relative to the body origin, world units at scale 1
    Vec2 halfSize{0.5f, 0.5f};  // box half extents
    float radius = 0.5f;        // circle radius
};

struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position;
    Vec2 scale{1.0f, 1.0f};  // multiplies shape offsets and sizes (circles use the larger axis)
    float gravityScale = 1.0f;
    bool enabled = true;
    std::uint32_t userId = 0;  // reported in contact pairs; unique per body
    std::vector<ShapeDef> shapes;
};

using BodyHandle = std::uint32_t;

// A pair of touching bodies, identified by their userIds, always with a < b.
struct ContactPair {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    friend bool operator==(ContactPair, ContactPair) = default;
    friend auto operator<=>(ContactPair, ContactPair) = default;
};

// Box2D world in which every fixture is a sensor: bodies never push each other, they only
// report overlaps. Contact begin/end found by a step are collected and sorted by pair so
// that the order in which the game sees them does not depend on Box2D internals.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyHandle createBody(const BodyDef& def);
    void destroyBody(BodyHandle body);  // its contacts end silently

    // Disabling removes the body from the simulation; its contacts end silently (no end
    // event). Re-enabling a body that overlaps another yields a begin event at the next step.
    void setEnabled(BodyHandle body, bool enabled);
    bool enabled(BodyHandle body) const;

    void setType(BodyHandle body, BodyType type);
    void setPosition(BodyHandle body, Vec2 position);  // teleport, keeps velocity
    Vec2 position(BodyHandle body) const;
    void setVelocity(BodyHandle body, Vec2 velocity);
    Vec2 velocity(BodyHandle body) const;
    void applyImpulse(BodyHandle body, Vec2 impulse);
    void setGravityScale(BodyHandle body, float scale);
    void setScale(BodyHandle body, Vec2 scale);  // rebuilds the fixtures at the new scale

    // Advances the world by dt seconds and records the contacts that began and ended.
    void step(float dt);
    const std::vector<ContactPair>& began() const { return began_; }
    const std::vector<ContactPair>& ended() const { return ended_; }
    // Every pair touching after the last step (or after the last enable/disable), sorted.
    const std::vector<ContactPair>& touching() const { return touching_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<ContactPair> began_;
    std::vector<ContactPair> ended_;
    std::vector<ContactPair> touching_;
};

}  // namespace tw
