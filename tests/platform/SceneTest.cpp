// The scene's object tree and the order in which it runs component hooks, physics steps and
// trigger contacts, on small scenes built by hand.
#include "platform/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Body2D.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "scenes/SceneKit.h"
#include "tests/support/SceneRig.h"

namespace tw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene with its own headless services.
struct Rig : test::SceneRig {
    Rig() : SceneRig(kFrame) {}
};

// Notes every hook it receives. Load, start and contacts go into a shared log as
// "<hook> <label>[ <other object>]"; ticks are only counted, since there are many.
class Probe final : public Component {
public:
    Probe(std::vector<std::string>& log, std::string label, bool first = false)
        : log_(log), label_(std::move(label)), first_(first) {}

    bool loadsFirst() const override { return first_; }

    void onLoad() override { log_.push_back("load " + label_); }
    void onStart() override {
        ++starts;
        log_.push_back("start " + label_);
        if (startAction) {
            startAction();
        }
    }
    void onFrameTick(float dt) override {
        ++frameTicks;
        lastFrameDt = dt;
        ticksBeforeStart += starts == 0 ? 1 : 0;
        if (frameAction) {
            frameAction();
        }
    }
    void onPhysicsTick(float dt) override {
        ++physicsTicks;
        lastPhysicsDt = dt;
        ticksBeforeStart += starts == 0 ? 1 : 0;
        if (physicsAction) {
            physicsAction();
        }
    }
    void onContactEnter(Body2D& other) override {
        contact("enter", other);
        if (enterAction) {
            enterAction(other);
        }
    }
    void onContactStay(Body2D& other) override { contact("stay", other); }
    void onContactExit(Body2D& other) override {
        contact("exit", other);
        if (exitAction) {
            exitAction(other);
        }
    }

    int starts = 0;
    int frameTicks = 0;
    int physicsTicks = 0;
    int ticksBeforeStart = 0;
    float lastFrameDt = -1.0f;
    float lastPhysicsDt = -1.0f;
    std::function<void()> startAction;
    std::function<void()> frameAction;
    std::function<void()> physicsAction;
    std::function<void(Body2D&)> enterAction;
    std::function<void(Body2D&)> exitAction;

private:
    void contact(const char* hook, Body2D& other) {
        log_.push_back(std::string(hook) + " " + label_ + " " + other.gameObject().name());
    }
    std::vector<std::string>& log_;
    std::string label_;
    bool first_;
};

// A ball that falls under gravity from `y`.
GameObject& fallingBall(Scene& scene, float y) {
    GameObject& ball = kit::object(scene, "Ball", "Untagged", nullptr, {0.0f, y, 0.0f});
    ball.addComponent<Body2D>(BodyType::Dynamic, std::vector<ShapeDef>{kit::circle(0.25f)});
    return ball;
}

// A thin static trigger across the origin.
GameObject& gate(Scene& scene, GameObject* parent = nullptr) {
    GameObject& g = kit::object(scene, "Gate", "Untagged", parent);
    kit::trigger(g, kit::box({2.0f, 0.1f}));
    return g;
}

std::vector<std::string> startingWith(const std::vector<std::string>& log,
                                      const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : log) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// ---- Object tree ----------------------------------------------------------------------------

// Which hooks the scene calls is worked out from each type: an override anywhere below
// Component counts, inherited ones included, and a type with no tick takes no tick hook.
class FrameOnly : public Component {
public:
    void onFrameTick(float /*dt*/) override {}
};
class InheritsFrameAddsPhysics final : public FrameOnly {
public:
    void onPhysicsTick(float /*dt*/) override {}
};
class LoadOnly final : public Component {
public:
    void onLoad() override {}
};
static_assert(hooksOf<Probe>() == (kFrameTick | kPhysicsTick));
static_assert(hooksOf<FrameOnly>() == kFrameTick);
static_assert(hooksOf<InheritsFrameAddsPhysics>() == (kFrameTick | kPhysicsTick));
static_assert(hooksOf<LoadOnly>() == kNoHooks);
static_assert(hooksOf<Component>() == kNoHooks);

TEST(SceneObjects, VisibleOnlyWhenItAndEveryParentAreActive) {
    Rig rig;
    GameObject& root = rig.scene.createObject("Root");
    GameObject& mid = rig.scene.createObject("Mid", "Untagged", &root);
    GameObject& leaf = rig.scene.createObject("Leaf", "Untagged", &mid);

    root.setActive(false);
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());

    // A child switched off while hidden stays off when its parents come back.
    leaf.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    leaf.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());

    // Moving an object under a hidden parent hides it; moving it out shows it again.
    GameObject& hidden = rig.scene.createObject("Hidden");
    hidden.setActive(false);
    mid.setParent(&hidden);
    EXPECT_TRUE(mid.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    mid.setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
}

TEST(SceneObjects, FindReturnsTheFirstActiveObjectInCreationOrder) {
    Rig rig;
    Scene& s = rig.scene;
    GameObject& off = s.createObject("Twin");
    GameObject& hiddenParent = s.createObject("Parent");
    GameObject& underHidden = s.createObject("Twin", "Untagged", &hiddenParent);
    GameObject& third = s.createObject("Twin");
    s.createObject("Twin");
    off.setActive(false);
    hiddenParent.setActive(false);

    EXPECT_EQ(s.find("Twin"), &third);
    hiddenParent.setActive(true);
    EXPECT_EQ(s.find("Twin"), &underHidden);
    off.setActive(true);
    EXPECT_EQ(s.find("Twin"), &off);
    s.destroy(off);
    EXPECT_EQ(s.find("Twin"), &underHidden);
    EXPECT_EQ(s.find("Nobody"), nullptr);
    EXPECT_EQ(s.find("Twi"), nullptr);
}

TEST(SceneObjects, WorldTransformGoesThroughEveryParent) {
    Rig rig;
    GameObject& root = rig.scene.createObject("Root");
    root.setLocalPosition({1.0f, 2.0f, 0.0f});
    root.setLocalScale({2.0f, 3.0f, 1.0f});
    GameObject& mid = rig.scene.createObject("Mid", "Untagged", &root);
    mid.setLocalPosition({1.0f, 1.0f, 0.0f});
    mid.setLocalScale({0.5f, 2.0f, 1.0f});
    GameObject& leaf = rig.scene.createObject("Leaf", "Untagged", &mid);
    leaf.setLocalPosition({4.0f, -1.0f, 0.0f});

    EXPECT_EQ(mid.position(), (Vec3{3.0f, 5.0f, 0.0f}));
    EXPECT_EQ(mid.lossyScale(), (Vec3{1.0f, 6.0f, 1.0f}));
    EXPECT_EQ(leaf.position(), (Vec3{7.0f, -1.0f, 0.0f}));  // offsets scaled by 1 x 6

    // Moving a parent moves the children and tells them their transform changed.
    const auto version = leaf.transformVersion();
    root.setLocalPosition({0.0f, 0.0f, 0.0f});
    EXPECT_NE(leaf.transformVersion(), version);
    EXPECT_EQ(leaf.position(), (Vec3{6.0f, -3.0f, 0.0f}));

    // A world position under scaled parents lands where it was asked for.
    leaf.setPosition({-2.0f, 9.0f, 0.0f});
    EXPECT_EQ(leaf.position(), (Vec3{-2.0f, 9.0f, 0.0f}));
    EXPECT_EQ(leaf.localPosition(), (Vec3{-4.0f, 1.0f, 0.0f}));
}

// ---- Hooks ----------------------------------------------------------------------------------

TEST(SceneHooks, EveryLoadRunsBeforeAnyStartAndLoadsFirstLeads) {
    Rig rig;
    std::vector<std::string> log;
    rig.scene.createObject("A").addComponent<Probe>(log, "A");
    GameObject& b = rig.scene.createObject("B");
    b.addComponent<Probe>(log, "B1");
    b.addComponent<Probe>(log, "B2", true);
    rig.scene.createObject("C").addComponent<Probe>(log, "C", true);

    rig.scene.load();
    EXPECT_EQ(log, (std::vector<std::string>{"load B2", "load C", "load A", "load B1"}));
    rig.frames(1);
    EXPECT_EQ(startingWith(log, "start"),
              (std::vector<std::string>{"start A", "start B1", "start B2", "start C"}));

    // A component added to a running scene loads at once and starts before its first tick.
    Probe& late = rig.scene.createObject("Late").addComponent<Probe>(log, "Late");
    EXPECT_EQ(log.back(), "load Late");
    EXPECT_EQ(late.starts, 0);
    rig.frames(2);
    EXPECT_EQ(late.starts, 1);
    EXPECT_EQ(late.ticksBeforeStart, 0);
    EXPECT_GT(late.frameTicks, 0);
}

TEST(SceneHooks, StartRunsOnceWhenFirstActiveAndInactiveObjectsGetNoTicks) {
    Rig rig;
    std::vector<std::string> log;
    // Shown from another component's frame tick, ahead of its own in the same pass.
    Probe& waker = rig.scene.createObject("Waker").addComponent<Probe>(log, "Waker");
    bool wake = false;
    GameObject& parent = rig.scene.createObject("Parent");
    GameObject& sleeper = rig.scene.createObject("Sleeper", "Untagged", &parent);
    Probe& probe = sleeper.addComponent<Probe>(log, "Sleeper");
    parent.setActive(false);
    rig.scene.load();

    rig.frames(10);
    EXPECT_EQ(probe.starts, 0);
    EXPECT_EQ(probe.frameTicks, 0);
    EXPECT_EQ(probe.physicsTicks, 0);

    waker.frameAction = [&] {
        if (wake) {
            wake = false;
            parent.setActive(true);
        }
    };
    wake = true;
    rig.frames(1);
    EXPECT_EQ(probe.ticksBeforeStart, 0);
    rig.frames(1);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.frameTicks, 1);
    EXPECT_EQ(probe.ticksBeforeStart, 0);

    // Hidden again: the ticks stop; shown again: they resume without a second start.
    sleeper.setActive(false);
    const int frames = probe.frameTicks;
    const int steps = probe.physicsTicks;
    rig.frames(10);
    EXPECT_EQ(probe.frameTicks, frames);
    EXPECT_EQ(probe.physicsTicks, steps);
    sleeper.setActive(true);
    parent.setActive(false);
    parent.setActive(true);
    rig.frames(10);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.frameTicks, frames + 10);
}

TEST(SceneHooks, ObjectShownByAContactStartsBeforeItsNextTick) {
    Rig rig;
    std::vector<std::string> log;
    fallingBall(rig.scene, 1.0f);
    Probe& gateProbe = gate(rig.scene).addComponent<Probe>(log, "Gate");
    GameObject& shown = rig.scene.createObject("Shown");
    Probe& probe = shown.addComponent<Probe>(log, "Shown");
    shown.setActive(false);
    gateProbe.enterAction = [&](Body2D&) { shown.setActive(true); };
    // Toggled off and on again while the ball passes: still a single start.
    gateProbe.exitAction = [&](Body2D&) {
        shown.setActive(false);
        shown.setActive(true);
    };
    rig.scene.load();

    int frame = 0;
    for (; frame < 120 && probe.starts == 0; ++frame) {
        rig.frames(1);
    }
    ASSERT_EQ(probe.starts, 1) << "the gate was never entered";
    // Started in the frame of the contact, in time for that frame's tick.
    EXPECT_EQ(probe.frameTicks, 1);
    rig.frames(120);
    EXPECT_EQ(startingWith(log, "exit Gate").size(), 1u);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.ticksBeforeStart, 0);
    EXPECT_EQ(startingWith(log, "start Shown").size(), 1u);
}

TEST(SceneHooks, FrameTicksGetTheScaledStepAndPhysicsRunsPerFixedStep) {
    struct Case {
        float timeScale;
        float frameDt;
        int frames;
        int physicsTicks;
    };
    for (const Case c :
         {Case{1.0f, kFrame, 60, 50}, Case{0.5f, kFrame, 60, 25}, Case{2.0f, kFrame, 30, 50},
          Case{1.0f, 0.02f, 10, 10}, Case{1.0f, 0.05f, 4, 10}, Case{0.0f, kFrame, 60, 0}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " dt " << c.frameDt);
        Rig rig;
        std::vector<std::string> log;
        Probe& probe = rig.scene.createObject("P").addComponent<Probe>(log, "P");
        rig.scene.load();
        rig.time.setTimeScale(c.timeScale);
        rig.frames(c.frames, c.frameDt);

        EXPECT_EQ(probe.frameTicks, c.frames);
        EXPECT_FLOAT_EQ(probe.lastFrameDt, c.frameDt * c.timeScale);
        EXPECT_EQ(probe.physicsTicks, c.physicsTicks);
        if (c.physicsTicks > 0) {
            EXPECT_FLOAT_EQ(probe.lastPhysicsDt, Time::kDefaultFixedStep);
        }
        // Real time always goes on; game time follows the scale (and stands still at 0).
        EXPECT_NEAR(rig.time.realTime(), c.frames * c.frameDt, 1e-5);
        EXPECT_NEAR(rig.time.gameTime(), c.frames * c.frameDt * c.timeScale, 1e-5);
    }
}

TEST(SceneHooks, ALongFrameRunsAtMostTheCappedNumberOfSteps) {
    Rig rig;
    std::vector<std::string> log;
    Probe& probe = rig.scene.createObject("P").addComponent<Probe>(log, "P");
    rig.scene.load();

    rig.frames(1, 1.0f);
    EXPECT_EQ(probe.physicsTicks, Scene::kMaxPhysicsStepsPerFrame);
    // The time left over is dropped, so the next frame does not pay for the slow one.
    rig.frames(1, 0.02f);
    EXPECT_EQ(probe.physicsTicks, Scene::kMaxPhysicsStepsPerFrame + 1);
}

TEST(SceneHooks, DestroyingAnObjectFromAHookSkipsNoOtherComponent) {
    enum class From { Start, FrameTick, PhysicsTick };
    for (const From from : {From::Start, From::FrameTick, From::PhysicsTick}) {
        SCOPED_TRACE(int(from));
        Rig rig;
        std::vector<std::string> log;
        GameObject& doomed = rig.scene.createObject("Doomed");
        Probe& self = doomed.addComponent<Probe>(log, "Doomed");
        std::vector<Probe*> others;
        for (const char* name : {"A", "B", "C"}) {
            others.push_back(&rig.scene.createObject(name).addComponent<Probe>(log, name));
        }
        // An effect removing itself when its time is up, as effect copies do.
        auto destroySelf = [&] {
            if (!doomed.destroyed()) {
                rig.scene.destroy(doomed);
            }
        };
        switch (from) {
            case From::Start:
                self.startAction = destroySelf;
                break;
            case From::FrameTick:
                self.frameAction = destroySelf;
                break;
            case From::PhysicsTick:
                self.physicsAction = destroySelf;
                break;
        }
        rig.scene.load();
        rig.frames(6);
        for (const Probe* p : others) {
            EXPECT_EQ(p->starts, 1);
            EXPECT_EQ(p->frameTicks, 6);
            EXPECT_EQ(p->physicsTicks, 5);  // 0.1 s in steps of 0.02 s
        }
        EXPECT_TRUE(doomed.destroyed());
        EXPECT_EQ(rig.scene.find("Doomed"), nullptr);
    }
}

TEST(SceneBodies, VelocityAndImpulsesApplyInTheOrderCalled) {
    struct Case {
        const char* name;
        bool stepFirst;  // whether the body exists in the physics world before the calls
    };
    for (const Case c : {Case{"before the first step", false}, Case{"between steps", true}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        GameObject& o = rig.scene.createObject("Ball");
        Body2D& body = o.addComponent<Body2D>(BodyType::Dynamic,
                                              std::vector<ShapeDef>{kit::circle(0.25f)}, 0.0f);
        rig.scene.load();
        if (c.stepFirst) {
            rig.frames(1, 0.02f);
        }
        // Unit mass: an impulse adds to the velocity it finds, even one set just before.
        body.setVelocity({3.0f, 0.0f});
        body.addImpulse({0.0f, 2.0f});
        body.addImpulse({1.0f, 0.0f});
        EXPECT_FLOAT_EQ(body.velocity().x, 4.0f);
        EXPECT_FLOAT_EQ(body.velocity().y, 2.0f);
        rig.frames(1, 0.02f);
        EXPECT_NEAR(body.velocity().x, 4.0f, 1e-5f);
        EXPECT_NEAR(body.velocity().y, 2.0f, 1e-5f);
        rig.frames(49, 0.02f);
        EXPECT_NEAR(o.position().x, 4.0f, 0.1f);
        EXPECT_NEAR(o.position().y, 2.0f, 0.1f);
    }
}

// ---- Contacts -------------------------------------------------------------------------------

TEST(SceneContacts, FallingThroughATriggerEntersStaysAndExitsOnBothSides) {
    // Both creation orders: the object made first hears of each contact first.
    for (const bool ballFirst : {true, false}) {
        SCOPED_TRACE(ballFirst ? "ball made first" : "gate made first");
        Rig rig;
        std::vector<std::string> log;
        GameObject* ball = nullptr;
        GameObject* g = nullptr;
        if (ballFirst) {
            ball = &fallingBall(rig.scene, 1.0f);
            g = &gate(rig.scene);
        } else {
            g = &gate(rig.scene);
            ball = &fallingBall(rig.scene, 1.0f);
        }
        ball->addComponent<Probe>(log, "Ball");
        g->addComponent<Probe>(log, "Gate1");
        g->addComponent<Probe>(log, "Gate2");
        rig.scene.load();
        rig.frames(90);
        ASSERT_LT(ball->position().y, -1.0f);

        const auto step = [&](const std::string& hook) {
            const std::string ballLine = hook + " Ball Gate";
            const std::vector<std::string> gateLines{hook + " Gate1 Ball", hook + " Gate2 Ball"};
            std::vector<std::string> lines;
            if (ballFirst) {
                lines.push_back(ballLine);
            }
            lines.insert(lines.end(), gateLines.begin(), gateLines.end());
            if (!ballFirst) {
                lines.push_back(ballLine);
            }
            return lines;
        };
        ASSERT_GE(log.size(), 15u);
        // After the three loads and three starts.
        const std::vector<std::string> contacts(log.begin() + 6, log.end());
        const auto enter = step("enter");
        const auto stay = step("stay");
        const auto exit = step("exit");
        ASSERT_EQ(contacts.size() % 3, 0u);
        const std::size_t stays = contacts.size() / 3 - 2;
        EXPECT_GE(stays, 1u);
        for (std::size_t i = 0; i < contacts.size(); i += 3) {
            const std::vector<std::string> group(contacts.begin() + long(i),
                                                 contacts.begin() + long(i) + 3);
            const auto& expected = i == 0 ? enter : i + 3 == contacts.size() ? exit : stay;
            EXPECT_EQ(group, expected) << "at contact event " << i;
        }
    }
}

TEST(SceneContacts, AnExitThatHidesTheOtherObjectStillReachesIt) {
    // The player's exit hides the swap trigger; the trigger's own exit must still run, once.
    for (const bool hiderFirst : {true, false}) {
        SCOPED_TRACE(hiderFirst ? "hider made first" : "hider made second");
        Rig rig;
        std::vector<std::string> log;
        GameObject* ball = nullptr;
        GameObject* g = nullptr;
        if (hiderFirst) {
            ball = &fallingBall(rig.scene, 1.0f);
            g = &gate(rig.scene);
        } else {
            g = &gate(rig.scene);
            ball = &fallingBall(rig.scene, 1.0f);
        }
        Probe& ballProbe = ball->addComponent<Probe>(log, "Ball");
        g->addComponent<Probe>(log, "Gate");
        ballProbe.exitAction = [&](Body2D& other) { other.gameObject().setActive(false); };
        rig.scene.load();
        rig.frames(90);

        EXPECT_EQ(startingWith(log, "exit Ball").size(), 1u);
        EXPECT_EQ(startingWith(log, "exit Gate"), (std::vector<std::string>{"exit Gate Ball"}));
        EXPECT_FALSE(g->activeSelf());
        // Shown again far from the ball: nothing more happens.
        g->setActive(true);
        rig.frames(10);
        EXPECT_EQ(startingWith(log, "exit").size(), 2u);
        EXPECT_EQ(startingWith(log, "enter").size(), 2u);
    }
}

TEST(SceneContacts, HidingEndsContactsSilentlyAndShowingAgainEntersAfresh) {
    enum class Hide { Gate, GateParent, Ball };
    for (const Hide hide : {Hide::Gate, Hide::GateParent, Hide::Ball}) {
        SCOPED_TRACE(int(hide));
        Rig rig;
        std::vector<std::string> log;
        // A weightless simulated body resting inside the gate.
        GameObject& ball = kit::object(rig.scene, "Ball");
        ball.addComponent<Body2D>(BodyType::Dynamic, std::vector<ShapeDef>{kit::circle(0.25f)},
                                  0.0f);
        GameObject& parent = rig.scene.createObject("GateParent");
        GameObject& g = gate(rig.scene, &parent);
        ball.addComponent<Probe>(log, "Ball");
        g.addComponent<Probe>(log, "Gate");
        rig.scene.load();
        rig.frames(5);
        ASSERT_EQ(startingWith(log, "enter").size(), 2u);
        ASSERT_FALSE(startingWith(log, "stay").empty());

        GameObject& hidden = hide == Hide::Gate ? g : hide == Hide::Ball ? ball : parent;
        hidden.setActive(false);
        log.clear();
        rig.frames(5);
        EXPECT_TRUE(log.empty()) << log.front();

        hidden.setActive(true);
        rig.frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"enter Ball Gate", "enter Gate Ball"}));
    }
}

TEST(SceneContacts, AWeightlessSensingBodyFollowsItsParentWithoutDrifting) {
    Rig rig;
    std::vector<std::string> log;
    // The sensor rides 1 unit above a falling ball, which carries it through the gate.
    GameObject& ball = fallingBall(rig.scene, 3.0f);
    GameObject& sensor = kit::object(rig.scene, "Sensor", "Untagged", &ball, {0.0f, 1.0f, 0.0f});
    kit::sensingTrigger(sensor, kit::circle(0.1f));
    sensor.addComponent<Probe>(log, "Sensor");
    // Another still trigger the sensor starts inside; only a simulated body notices it.
    GameObject& start = kit::object(rig.scene, "Start", "Untagged", nullptr, {0.0f, 4.0f, 0.0f});
    kit::trigger(start, kit::box({0.5f, 0.5f}));
    gate(rig.scene);
    rig.scene.load();

    float enteredAt = 0.0f;
    float exitedAt = 0.0f;
    for (int i = 0; i < 120; ++i) {
        const std::size_t seen = log.size();
        rig.frames(1);
        // Its transform is never overwritten by a lagging simulated position.
        ASSERT_EQ(sensor.localPosition(), (Vec3{0.0f, 1.0f, 0.0f})) << "frame " << i;
        for (std::size_t k = seen; k < log.size(); ++k) {
            if (log[k] == "enter Sensor Gate") {
                enteredAt = sensor.position().y;
            } else if (log[k] == "exit Sensor Gate") {
                exitedAt = sensor.position().y;
            }
        }
    }
    EXPECT_EQ(startingWith(log, "enter"),
              (std::vector<std::string>{"enter Sensor Start", "enter Sensor Gate"}));
    EXPECT_EQ(startingWith(log, "exit"),
              (std::vector<std::string>{"exit Sensor Start", "exit Sensor Gate"}));
    // Entered and left where the sensor's own shape meets the gate (0.1 + 0.1 around y = 0,
    // give or take the fall of a frame).
    EXPECT_NEAR(enteredAt, 0.2f, 0.4f);
    EXPECT_NEAR(exitedAt, -0.2f, 0.4f);
}

}  // namespace
}  // namespace tw
