// Timed tasks on a hand-built scene: which clock their waits count, and how they end with
// the object that owns them.
#include "platform/TaskScheduler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "tests/support/SceneRig.h"

namespace tw {
namespace {

// Frames of 1/64 s add up exactly, so a wait's end falls on a known frame.
constexpr float kFrame = 1.0f / 64.0f;

struct Rig : test::SceneRig {
    Rig() : SceneRig(kFrame) {}
};

// Tasks are started through a component, as the game does.
class Host final : public Component {};

Host& host(Rig& rig, const std::string& name, GameObject* parent = nullptr) {
    return rig.scene.createObject(name, "Untagged", parent).addComponent<Host>();
}

// Sets a flag when the coroutine's frame is freed, so a test can see a task really ended.
struct FreedFlag {
    bool& freed;
    ~FreedFlag() { freed = true; }
};

Task waitOnce(bool real, float seconds, const Time& time, std::vector<double>& resumedAt) {
    if (real) {
        co_await WaitRealSeconds{seconds};
    } else {
        co_await WaitSeconds{seconds};
    }
    resumedAt.push_back(time.realTime());
}

Task countForever(int& count, bool& freed) {
    const FreedFlag flag{freed};
    for (;;) {
        ++count;
        co_await WaitSeconds{0.1f};
    }
}

constexpr int kChildren = 20;  // enough to grow the scheduler's list while a task runs

Task child(int& started, int& finished) {
    ++started;
    co_await WaitSeconds{0.1f};
    ++finished;
}

Task startChildren(Host& a, Host& b, int& started, int& finished) {
    co_await WaitSeconds{0.1f};
    for (int i = 0; i < kChildren; ++i) {
        (i % 2 == 0 ? a : b).startTask(child(started, finished));
    }
    co_await WaitSeconds{0.1f};
    ++finished;
}

TEST(TaskScheduler, RunsUpToItsFirstWaitAtOnce) {
    Rig rig;
    Host& h = host(rig, "H");
    std::vector<std::string> steps;
    auto task = [](std::vector<std::string>& out) -> Task {
        out.push_back("first");
        co_await WaitSeconds{0.25f};
        out.push_back("second");
    };
    h.startTask(task(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    EXPECT_EQ(rig.scene.tasks().running(), 1u);
    rig.frames(15);
    EXPECT_EQ(steps.size(), 1u);
    rig.frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    rig.frames(1);
    EXPECT_EQ(rig.scene.tasks().running(), 0u);
}

TEST(TaskScheduler, WaitsCountGameOrRealTimeAsAsked) {
    struct Case {
        const char* name;
        float timeScale;
        bool real;
        double resumesAtRealTime;  // < 0: never
    };
    for (const Case c :
         {Case{"game time", 1.0f, false, 0.5}, Case{"slow motion", 0.5f, false, 1.0},
          Case{"fast", 2.0f, false, 0.25}, Case{"frozen", 0.0f, false, -1.0},
          Case{"real, slow motion", 0.5f, true, 0.5}, Case{"real, frozen", 0.0f, true, 0.5}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.time.setTimeScale(c.timeScale);
        std::vector<double> resumedAt;
        host(rig, "H").startTask(waitOnce(c.real, 0.5f, rig.time, resumedAt));
        rig.frames(160);  // 2.5 s of real time
        if (c.resumesAtRealTime < 0) {
            EXPECT_TRUE(resumedAt.empty());
            EXPECT_EQ(rig.scene.tasks().running(), 1u);
        } else {
            ASSERT_EQ(resumedAt.size(), 1u);
            EXPECT_DOUBLE_EQ(resumedAt[0], c.resumesAtRealTime);
        }
    }
}

TEST(TaskScheduler, HidingOrDestroyingTheOwnerEndsItsTasksForGood) {
    enum class End { Hide, HideParent, Destroy };
    for (const End end : {End::Hide, End::HideParent, End::Destroy}) {
        SCOPED_TRACE(int(end));
        Rig rig;
        GameObject& parent = rig.scene.createObject("Parent");
        Host& h = host(rig, "H", &parent);
        Host& bystander = host(rig, "Bystander");
        int count = 0;
        int other = 0;
        bool freed = false;
        bool otherFreed = false;
        h.startTask(countForever(count, freed));
        bystander.startTask(countForever(other, otherFreed));
        rig.frames(20);
        ASSERT_GT(count, 1);

        GameObject& owner = h.gameObject();
        switch (end) {
            case End::Hide:
                owner.setActive(false);
                break;
            case End::HideParent:
                parent.setActive(false);
                break;
            case End::Destroy:
                rig.scene.destroy(owner);
                break;
        }
        EXPECT_TRUE(freed);
        const int stopped = count;
        rig.frames(20);
        owner.setActive(true);
        parent.setActive(true);
        rig.frames(20);
        EXPECT_EQ(count, stopped);
        EXPECT_EQ(rig.scene.tasks().running(), 1u);
        EXPECT_FALSE(otherFreed);
        EXPECT_GT(other, stopped);
    }
}

TEST(TaskScheduler, ATaskMayHideOrDestroyItsOwnObject) {
    struct Case {
        const char* name;
        bool beforeFirstWait;
        bool destroy;
    };
    for (const Case c : {Case{"hide at once", true, false}, Case{"hide later", false, false},
                         Case{"destroy at once", true, true}, Case{"destroy later", false, true}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Host& h = host(rig, "H");
        std::vector<std::string> steps;
        bool freed = false;
        auto task = [](Host& self, bool early, bool destroy, std::vector<std::string>& out,
                       bool& freedFlag) -> Task {
            const FreedFlag flag{freedFlag};
            if (!early) {
                co_await WaitSeconds{0.1f};
            }
            if (destroy) {
                self.scene().destroy(self.gameObject());
            } else {
                self.gameObject().setActive(false);
            }
            out.push_back("hidden");  // the rest of this step still runs
            co_await WaitSeconds{0.0f};
            out.push_back("resumed");
        };
        h.startTask(task(h, c.beforeFirstWait, c.destroy, steps, freed));
        rig.frames(30);
        EXPECT_EQ(steps, (std::vector<std::string>{"hidden"}));
        EXPECT_TRUE(freed);
        EXPECT_EQ(rig.scene.tasks().running(), 0u);
    }
}

TEST(TaskScheduler, ATaskStartedOnAHiddenObjectDoesNotRun) {
    Rig rig;
    Host& h = host(rig, "H");
    h.gameObject().setActive(false);
    int count = 0;
    bool freed = false;
    h.startTask(countForever(count, freed));
    rig.frames(30);
    EXPECT_EQ(count, 1);  // a coroutine always runs up to its first wait when called
    EXPECT_TRUE(freed);
    EXPECT_EQ(rig.scene.tasks().running(), 0u);
}

TEST(TaskScheduler, HidingAnotherObjectStopsItsTaskBeforeItsTurnInTheSameFrame) {
    Rig rig;
    Host& first = host(rig, "First");
    Host& second = host(rig, "Second");
    std::vector<std::string> steps;
    auto hider = [](GameObject& victim, std::vector<std::string>& out) -> Task {
        co_await WaitSeconds{0.25f};
        victim.setActive(false);
        out.push_back("hid");
    };
    auto victim = [](std::vector<std::string>& out) -> Task {
        co_await WaitSeconds{0.25f};
        out.push_back("victim ran");
    };
    first.startTask(hider(second.gameObject(), steps));
    second.startTask(victim(steps));
    rig.frames(30);
    EXPECT_EQ(steps, (std::vector<std::string>{"hid"}));
}

TEST(TaskScheduler, TasksStartedFromATaskRun) {
    Rig rig;
    Host& h = host(rig, "H");
    Host& other = host(rig, "Other");
    int started = 0;
    int finished = 0;
    h.startTask(startChildren(h, other, started, finished));
    rig.frames(7);
    EXPECT_EQ(started, kChildren);
    EXPECT_EQ(finished, 0);
    rig.frames(20);
    EXPECT_EQ(finished, kChildren + 1);
    EXPECT_EQ(rig.scene.tasks().running(), 0u);
}

}  // namespace
}  // namespace tw
