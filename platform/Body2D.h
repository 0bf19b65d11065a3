#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/PhysicsWorld.h"

namespace tw {

// The 2D body and trigger colliders of a scene object. Every collider is a trigger: contact
// enter, stay and exit reach the components of both objects after each physics step. The
// object's transform drives the body, except for a dynamic body, whose simulated position is
// written back into the transform after every step (so a tween of x and gravity on y combine).
class Body2D final : public Component {
public:
    Body2D(BodyType type, std::vector<ShapeDef> shapes, float gravityScale = 1.0f);

    BodyType type() const { return type_; }
    void setType(BodyType type);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    void addImpulse(Vec2 impulse);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    const std::vector<ShapeDef>& shapes() const { return shapes_; }

    // Whether the simulation moves the object: true for a dynamic body that falls or flies.
    // A weightless dynamic trigger only there to notice other triggers follows its object
    // (and its parent) instead.
    bool drivesTransform() const { return type_ == BodyType::Dynamic && !followsObject; }
    bool followsObject = false;

    // Drawing position of a dynamic body, interpolated between the last two steps.
    Vec2 interpolatedPosition(float alpha) const;

private:
    friend class Scene;
    BodyType type_;
    std::vector<ShapeDef> shapes_;
    float gravityScale_;
    Vec2 pendingVelocity_;
    bool velocityPending_ = false;
    BodyHandle handle_ = 0;
    bool created_ = false;
    std::uint32_t syncedVersion_ = 0;
    Vec3 syncedScale_{1, 1, 1};
    Vec2 previous_;
    Vec2 current_;
};

}  // namespace tw
