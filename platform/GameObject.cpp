#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Scene.h"

namespace tw {

GameObject::GameObject(Scene& scene, std::uint32_t id, std::string name, std::string tag)
    : scene_(scene), id_(id), name_(std::move(name)), tag_(std::move(tag)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (traceShowHide_) {
        scene_.traceShown(*this);
    }
    refreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        scene_.onActiveChanged(*this);
    }
    for (GameObject* c : children_) {
        c->refreshActive(activeInHierarchy_);
    }
}

void GameObject::setParent(GameObject* parent) {
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    touchTransform();
    refreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::touchTransform() {
    ++transformVersion_;
    for (GameObject* c : children_) {
        c->touchTransform();
    }
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touchTransform();
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    touchTransform();
}

void GameObject::setLocalRotation(Vec3 degrees) {
    localRotation_ = degrees;
    touchTransform();
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    }
    return s;
}

Vec3 GameObject::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    const Vec3 base = parent_->position();
    const Vec3 s = parent_->lossyScale();
    return {base.x + localPosition_.x * s.x, base.y + localPosition_.y * s.y,
            base.z + localPosition_.z * s.z};
}

void GameObject::setPosition(Vec3 world) {
    if (parent_ == nullptr) {
        setLocalPosition(world);
        return;
    }
    const Vec3 base = parent_->position();
    const Vec3 s = parent_->lossyScale();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    setLocalPosition(
        {div(world.x - base.x, s.x), div(world.y - base.y, s.y), div(world.z - base.z, s.z)});
}

float GameObject::worldRotationZ() const {
    float r = localRotation_.z;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
        r += p->localRotation_.z;
    }
    return r;
}

std::int32_t countShown(const std::vector<GameObject*>& objects) {
    return std::int32_t(std::count_if(objects.begin(), objects.end(), [](const GameObject* o) {
        return o != nullptr && o->activeInHierarchy();
    }));
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_.registerComponent(ref);
    return ref;
}

}  // namespace tw
