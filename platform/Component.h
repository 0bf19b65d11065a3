#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/Task.h"

namespace tw {

class GameObject;
class Scene;
class Body2D;

// Engine hooks a component may take part in; the scene only calls what a component asks for.
enum HookFlags : std::uint32_t {
    kNoHooks = 0,
    kFrameTick = 1u << 0,
    kPhysicsTick = 1u << 1,
};

class Component;

// The hooks a component type takes part in, worked out from the type: a tick found in a class
// other than Component is an override, so the scene calls a component only for what it defines.
template <class T>
constexpr std::uint32_t hooksOf() {
    std::uint32_t hooks = kNoHooks;
    if constexpr (!std::is_same_v<decltype(&T::onFrameTick), void (Component::*)(float)>) {
        hooks |= kFrameTick;
    }
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsTick), void (Component::*)(float)>) {
        hooks |= kPhysicsTick;
    }
    return hooks;
}

// A behaviour attached to a scene object. Every hook does nothing by default; a component
// overrides what it uses. Engine services reach it through scene().
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;

    std::uint32_t hooks() const { return hooks_; }
    // Runs before every load hook of the scene (the mission configuration needs it).
    virtual bool loadsFirst() const { return false; }

    virtual void onLoad() {}                     // when the scene loads, before any start hook
    virtual void onStart() {}                    // once, before the first tick while active
    virtual void onFrameTick(float /*dt*/) {}    // every rendered frame, scaled time step
    virtual void onPhysicsTick(float /*dt*/) {}  // before every physics step
    virtual void onContactEnter(Body2D& /*other*/) {}
    virtual void onContactStay(Body2D& /*other*/) {}
    virtual void onContactExit(Body2D& /*other*/) {}

    // A copy for a template object copied into the scene; components that make no sense in a
    // copy return nothing and are left out.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }

    bool started() const { return started_; }

    // Starts a timed task owned by this component's object.
    void startTask(Task task);

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    std::uint32_t hooks_ = kNoHooks;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace tw
