// Animated moves and jumps, stepped by a hand-built scene in game time.
#include "platform/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "tests/support/SceneRig.h"

namespace tw {
namespace {

// Frames of 1/64 s add up exactly, so a tween's end falls on a known frame.
constexpr float kFrame = 1.0f / 64.0f;

struct Rig : test::SceneRig {
    Rig() : SceneRig(kFrame) {}
    GameObject& at(Vec3 p) {
        GameObject& o = scene.createObject("Mover");
        o.setLocalPosition(p);
        return o;
    }
};

TEST(TweenEase, EveryEaseRunsFromZeroToOneWithoutTurningBack) {
    for (const Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutSine}) {
        SCOPED_TRACE(int(ease));
        EXPECT_NEAR(applyEase(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(applyEase(ease, 1.0f), 1.0f, 1e-6f);
        float last = applyEase(ease, 0.0f);
        for (int i = 1; i <= 100; ++i) {
            const float k = applyEase(ease, float(i) / 100.0f);
            EXPECT_GE(k, last - 1e-6f) << "at " << i;
            last = k;
        }
    }
}

TEST(Tweens, EveryKindEndsExactlyOnItsTarget) {
    // Awkward values, where from + (to - from) * 1 need not round back to `to`.
    const Vec3 from{2.9f, 2.9f, 2.9f};
    const Vec3 to{0.1f, -3.3f, 0.7f};
    enum class Kind { X, Y, Move, Jump };
    for (const Kind kind : {Kind::X, Kind::Y, Kind::Move, Kind::Jump}) {
        for (const float duration : {0.5f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " duration " << duration);
            Rig rig;
            GameObject& o = rig.at(from);
            Tweens& tweens = rig.scene.tweens();
            Vec3 expected = from;
            Tweens::Id id = 0;
            switch (kind) {
                case Kind::X:
                    id = tweens.moveX(o, to.x, duration);
                    expected.x = to.x;
                    break;
                case Kind::Y:
                    id = tweens.moveY(o, to.y, duration);
                    expected.y = to.y;
                    break;
                case Kind::Move:
                    id = tweens.move(o, to, duration);
                    expected = to;
                    break;
                case Kind::Jump:
                    id = tweens.jump(o, to, 1.3f, 2, duration);
                    expected = to;
                    break;
            }
            rig.frames(duration > 0.0f ? 31 : 0);
            if (duration > 0.0f) {
                EXPECT_TRUE(tweens.running(id));
                EXPECT_NE(o.localPosition(), expected);
                rig.frames(1);
            }
            EXPECT_FALSE(tweens.running(id));
            EXPECT_EQ(o.localPosition(), expected);
            rig.frames(10);
            EXPECT_EQ(o.localPosition(), expected);
        }
    }
}

TEST(Tweens, AMoveOfOneAxisLeavesTheOthersToWhoeverMovesThem) {
    Rig rig;
    GameObject& o = rig.at({1.0f, 2.0f, 3.0f});
    rig.scene.tweens().moveX(o, 5.0f, 0.5f);
    float lastX = 1.0f;
    for (int i = 0; i < 32; ++i) {
        // Something else (gravity, say) moves y between frames.
        const Vec3 p = o.localPosition();
        o.setLocalPosition({p.x, p.y - 0.25f, p.z});
        rig.frames(1);
        EXPECT_FLOAT_EQ(o.localPosition().y, 2.0f - 0.25f * float(i + 1));
        EXPECT_FLOAT_EQ(o.localPosition().z, 3.0f);
        EXPECT_GT(o.localPosition().x, lastX);
        lastX = o.localPosition().x;
    }
    EXPECT_EQ(o.localPosition().x, 5.0f);
}

TEST(Tweens, AJumpArcsAboveOrBelowTheLineAndComesBackDown) {
    for (const float height : {2.0f, -1.5f}) {
        for (const int jumps : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "height " << height << " jumps " << jumps);
            Rig rig;
            GameObject& o = rig.at({0.0f, 1.0f, 0.0f});
            rig.scene.tweens().jump(o, {4.0f, 1.0f, 0.0f}, height, jumps, 1.0f, Ease::Linear);
            // The offset from the straight line, frame by frame.
            std::vector<float> off;
            for (int i = 0; i < 64; ++i) {
                rig.frames(1);
                off.push_back((o.localPosition().y - 1.0f) / height);
            }
            // Always on the arc's side of the line, reaching its full height once per jump.
            const float lowest = *std::min_element(off.begin(), off.end());
            const float highest = *std::max_element(off.begin(), off.end());
            EXPECT_GE(lowest, -1e-5f);
            EXPECT_NEAR(highest, 1.0f, 0.02f);
            int peaks = 0;
            for (std::size_t i = 1; i + 1 < off.size(); ++i) {
                peaks += off[i] > off[i - 1] && off[i] >= off[i + 1] && off[i] > 0.5f ? 1 : 0;
            }
            EXPECT_EQ(peaks, jumps);
            EXPECT_EQ(o.localPosition(), (Vec3{4.0f, 1.0f, 0.0f}));
        }
    }
}

TEST(Tweens, ASecondTweenDoesNotStopTheFirst) {
    Rig rig;
    GameObject& o = rig.at({0.0f, 0.0f, 0.0f});
    Tweens& tweens = rig.scene.tweens();
    const Tweens::Id longX = tweens.moveX(o, 10.0f, 1.0f);
    const Tweens::Id y = tweens.moveY(o, 3.0f, 0.25f);
    rig.frames(8);
    // Started later on the same axis: it writes last while both run.
    const Tweens::Id shortX = tweens.moveX(o, -10.0f, 0.25f);
    rig.frames(16);
    EXPECT_FALSE(tweens.running(shortX));
    EXPECT_FALSE(tweens.running(y));
    EXPECT_EQ(o.localPosition().x, -10.0f);
    EXPECT_EQ(o.localPosition().y, 3.0f);
    EXPECT_TRUE(tweens.running(longX));
    rig.frames(40);
    EXPECT_FALSE(tweens.running(longX));
    EXPECT_EQ(o.localPosition(), (Vec3{10.0f, 3.0f, 0.0f}));
}

TEST(Tweens, DurationsAreInGameTime) {
    Rig rig;
    GameObject& o = rig.at({0.0f, 0.0f, 0.0f});
    Tweens& tweens = rig.scene.tweens();
    rig.time.setTimeScale(0.0f);
    const Tweens::Id id = tweens.moveX(o, 1.0f, 0.5f);
    rig.frames(100);
    EXPECT_EQ(o.localPosition().x, 0.0f);
    EXPECT_TRUE(tweens.running(id));

    // Slow motion: half a second of game time takes a second of real time.
    rig.time.setTimeScale(0.5f);
    rig.frames(63);
    EXPECT_TRUE(tweens.running(id));
    rig.frames(1);
    EXPECT_FALSE(tweens.running(id));
    EXPECT_EQ(o.localPosition().x, 1.0f);
}

TEST(Tweens, AnEaseLeftOutIsTheDefaultOne) {
    Rig rig;
    GameObject& plain = rig.at({0.0f, 0.0f, 0.0f});
    GameObject& named = rig.at({0.0f, 0.0f, 0.0f});
    GameObject& plainJump = rig.at({0.0f, 0.0f, 0.0f});
    GameObject& namedJump = rig.at({0.0f, 0.0f, 0.0f});
    Tweens& tweens = rig.scene.tweens();
    tweens.move(plain, {3.0f, -2.0f, 1.0f}, 0.5f);
    tweens.move(named, {3.0f, -2.0f, 1.0f}, 0.5f, kDefaultEase);
    tweens.jump(plainJump, {3.0f, 0.0f, 0.0f}, 1.0f, 1, 0.5f);
    tweens.jump(namedJump, {3.0f, 0.0f, 0.0f}, 1.0f, 1, 0.5f, kDefaultEase);
    for (int i = 0; i < 32; ++i) {
        rig.frames(1);
        ASSERT_EQ(plain.localPosition(), named.localPosition()) << "frame " << i;
        ASSERT_EQ(plainJump.localPosition(), namedJump.localPosition()) << "frame " << i;
    }
    // And the default is the ease the move actually followed: at a quarter of the way in
    // time, the eased share of the distance.
    GameObject& probe = rig.at({0.0f, 0.0f, 0.0f});
    tweens.moveX(probe, 1.0f, 0.5f);
    rig.frames(8);
    EXPECT_NEAR(probe.localPosition().x, applyEase(kDefaultEase, 0.25f), 1e-5f);
}

}  // namespace
}  // namespace tw
