#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Vec.h"

namespace tw {

class Component;
class Scene;

// A scene object: name, tag, active flag, a transform local to its parent, children and the
// components attached to it. Objects are owned by their scene; pointers to them stay valid
// for the scene's lifetime (a destroyed object is only unlinked, then freed with the scene
// at the end of the frame).
class GameObject {
public:
    GameObject(Scene& scene, std::uint32_t id, std::string name, std::string tag);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::uint32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    Scene& scene() const { return scene_; }

    // Active flag. "Visible in the scene" means it and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Every show and hide of this object goes to the run trace (panels, pages, buttons).
    void traceShowHide() { traceShowHide_ = true; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    void setParent(GameObject* parent);  // keeps the local transform

    // Transform. Local values are relative to the parent; world values include every parent
    // (scale multiplies child offsets; rotation is about z only and does not turn offsets).
    Vec3 localPosition() const { return localPosition_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localRotation() const { return localRotation_; }  // Euler degrees
    void setLocalPosition(Vec3 p);
    void setLocalScale(Vec3 s);
    void setLocalRotation(Vec3 degrees);
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ + degrees); }

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;  // world scale
    float worldRotationZ() const;

    // Bumped whenever this object's world transform may have changed (own or a parent's move).
    std::uint32_t transformVersion() const { return transformVersion_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyed() const { return destroyed_; }

private:
    friend class Scene;
    void touchTransform();
    void refreshActive(bool parentActive);
    Component& attach(std::unique_ptr<Component> component);

    Scene& scene_;
    std::uint32_t id_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool traceShowHide_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};
    Vec3 localRotation_;
    std::uint32_t transformVersion_ = 1;
    std::vector<std::unique_ptr<Component>> components_;
};

// How many of the objects are visible in the scene.
std::int32_t countShown(const std::vector<GameObject*>& objects);

}  // namespace tw

#include "platform/Component.h"

namespace tw {

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    ref.hooks_ = hooksOf<T>();
    attach(std::move(component));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace tw
