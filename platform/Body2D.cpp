#include "platform/Body2D.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

Body2D::Body2D(BodyType type, std::vector<ShapeDef> shapes, float gravityScale)
    : type_(type), shapes_(std::move(shapes)), gravityScale_(gravityScale) {}

void Body2D::setType(BodyType type) {
    type_ = type;
    if (created_) {
        scene().physics().setType(handle_, type);
    }
}

Vec2 Body2D::velocity() const {
    if (velocityPending_ || !created_) {
        return pendingVelocity_;
    }
    return scene().physics().velocity(handle_);
}

void Body2D::setVelocity(Vec2 v) {
    // Applied before the next step, with the other world changes made between steps.
    pendingVelocity_ = v;
    velocityPending_ = true;
}

void Body2D::addImpulse(Vec2 impulse) {
    // Bodies have unit mass, so an impulse adds to the velocity. One that comes before the
    // body exists, or after a velocity still waiting for the next step, joins that velocity:
    // applied on its own it would be lost, or overwritten when the velocity lands.
    if (velocityPending_ || !created_) {
        pendingVelocity_ = pendingVelocity_ + impulse;
        velocityPending_ = true;
        return;
    }
    scene().physics().applyImpulse(handle_, impulse);
}

void Body2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (created_) {
        scene().physics().setGravityScale(handle_, scale);
    }
}

Vec2 Body2D::interpolatedPosition(float alpha) const {
    return previous_ + (current_ - previous_) * alpha;
}

}  // namespace tw
