#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/DrawTypes.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/TaskScheduler.h"
#include "platform/Tweens.h"
#include "platform/UiSystem.h"

namespace tw {

class AdMediation;
class AnalyticsService;
class Browser;
class NotificationService;
class SocialAnalytics;
class AudioOut;
class Body2D;
class Input;
class Random;
class SettingsStore;
class SoundBank;
class Time;
class Trace;

// What outlives a scene: the services of the platform, handed to every scene.
class TipsSeen;

struct Services {
    Time& time;
    Input& input;
    Random& random;
    SettingsStore& store;
    AudioOut& audio;
    SoundBank& sounds;
    Trace& trace;
    AdMediation& ads;
    AnalyticsService& analytics;
    SocialAnalytics& social;
    NotificationService& notifications;
    Browser& browser;
    std::ostream& diag;  // the diagnostic log
    std::function<void(const std::string&)> requestSceneLoad;
    std::function<void()> requestQuit;
    TipsSeen* tips = nullptr;  // the first-time tips already shown; none in bare test rigs
};

// One loaded scene: its objects, their components, and the per-scene engine parts (physics
// world, timed tasks, tweens). Runs the hooks in a fixed order every frame.
class Scene {
public:
    static constexpr Vec2 kGravity{0.0f, -9.81f};
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    Scene(std::string name, Services services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject& createObject(std::string name, std::string tag = "Untagged",
                             GameObject* parent = nullptr);
    // Copies a template object (and its children, sprites and bodies) into the scene.
    GameObject& instantiate(const GameObject& original, Vec3 position);
    // Removes the object (and its children) from the scene at once; freed with the scene.
    void destroy(GameObject& object);
    // The first active object with that name, in creation order.
    GameObject* find(std::string_view name) const;
    // The first object with that name, shown or not.
    GameObject* findAny(std::string_view name) const;

    Time& time() const { return services_.time; }
    Input& input() const { return services_.input; }
    Random& random() const { return services_.random; }
    SettingsStore& store() const { return services_.store; }
    AudioOut& audio() const { return services_.audio; }
    SoundBank& sounds() const { return services_.sounds; }
    TipsSeen* tips() const { return services_.tips; }
    Trace& trace() const { return services_.trace; }
    AdMediation& ads() const { return services_.ads; }
    AnalyticsService& analytics() const { return services_.analytics; }
    SocialAnalytics& social() const { return services_.social; }
    NotificationService& notifications() const { return services_.notifications; }
    Browser& browser() const { return services_.browser; }
    std::ostream& diag() const { return services_.diag; }
    Tweens& tweens() { return tweens_; }
    TaskScheduler& tasks() { return tasks_; }
    PhysicsWorld& physics() { return physics_; }
    void loadScene(const std::string& name) { services_.requestSceneLoad(name); }
    void quitApp() { services_.requestQuit(); }

    // Runs the load hooks: the components that load first, then the rest, in creation order.
    void load();
    // One frame of `realDelta` seconds: start hooks, physics steps, frame ticks, timed tasks,
    // tweens.
    void frame(float realDelta);
    float interpolationAlpha() const;

    // The texture offset of a material shared by every sprite drawn from `sprite`.
    void setSharedTextureOffset(std::string_view sprite, float offsetX);
    float sharedTextureOffset(std::string_view sprite) const;

    // Drawing: the active camera and every visible world sprite, in draw order; then the
    // screen-space UI (HUD, panels, ads) over them, in its own draw order.
    Camera2D camera() const;
    void collectDraws(std::vector<SpriteDraw>& sprites) const;
    void collectUi(std::vector<UiDraw>& out) const;
    // A trace line for a feedback effect of the screens: its name, the object it plays on and
    // how long it lasts.
    void traceEffect(std::string_view name, std::string_view object, float seconds) const;
    UiSystem& ui() { return ui_; }

    // Engine internals, called by objects and components.
    void onActiveChanged(GameObject& object);
    void traceShown(const GameObject& object);
    void registerComponent(Component& component);

private:
    // How a UI element looks while a panel that holds it comes in.
    static void comingIn(const GameObject& o, UiDraw& d);
    static bool leaving(const GameObject& o);
    void runStarts();
    void physicsStep(float dt);
    void syncBodies();
    void createBody(Body2D& body);
    void applyBodyStates();
    void dispatchContacts();
    Body2D* bodyFor(std::uint32_t objectId) const;

    std::string name_;
    Services services_;
    PhysicsWorld physics_;
    TaskScheduler tasks_;
    Tweens tweens_;
    UiSystem ui_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_multimap<std::string, GameObject*> byName_;
    std::vector<Component*> components_;
    std::vector<Component*> frameTicks_;
    std::vector<Component*> physicsTicks_;
    std::vector<Component*> startQueue_;
    std::vector<Body2D*> bodies_;
    std::vector<Body2D*> bodiesById_;  // indexed by object id
    std::vector<Body2D*> bodyStateQueue_;
    std::vector<ContactPair> began_, ended_, touching_;  // dispatch buffers
    std::vector<std::pair<std::string, float>> materialOffsets_;
    bool loaded_ = false;
    bool loading_ = false;  // the load hooks have begun: the builder is done
    double accumulator_ = 0.0;
};

}  // namespace tw
