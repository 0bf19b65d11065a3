#include "platform/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tw {
namespace {

using Pairs = std::vector<ContactPair>;

constexpr ContactPair kPair{1, 2};

ShapeDef box(Vec2 half, Vec2 offset = {}) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Box;
    s.halfSize = half;
    s.offset = offset;
    return s;
}

ShapeDef circle(float radius, Vec2 offset = {}) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

BodyDef body(BodyType type, Vec2 position, std::uint32_t userId, std::vector<ShapeDef> shapes) {
    BodyDef d;
    d.type = type;
    d.position = position;
    d.userId = userId;
    d.shapes = std::move(shapes);
    return d;
}

// ---- Integration ----------------------------------------------------------------------------

TEST(PhysicsWorldMotion, FallsUnderScaledGravity) {
    constexpr float kG = -10.0f;
    constexpr float kDt = 1.0f / 60.0f;
    constexpr int kSteps = 60;
    for (const float scale : {1.0f, 0.5f, 0.0f, -2.0f}) {
        SCOPED_TRACE(scale);
        PhysicsWorld world({0.0f, kG});
        BodyDef d = body(BodyType::Dynamic, {1.0f, 5.0f}, 1, {circle(0.5f)});
        d.gravityScale = scale;
        const BodyHandle h = world.createBody(d);
        for (int i = 0; i < kSteps; ++i) {
            world.step(kDt);
        }
        const float t = kSteps * kDt;
        const float g = kG * scale;
        // Semi-implicit Euler: v_n = n g dt, y_n = y0 + g dt^2 n(n+1)/2.
        const float y = 5.0f + g * kDt * kDt * kSteps * (kSteps + 1) / 2.0f;
        EXPECT_NEAR(world.velocity(h).y, g * t, 1e-3f);
        EXPECT_NEAR(world.position(h).y, y, 1e-3f);
        // ...which is v = g t integrated, up to the scheme's g dt t / 2.
        EXPECT_NEAR(world.position(h).y, 5.0f + 0.5f * g * t * t, std::fabs(g) * kDt * t);
        EXPECT_FLOAT_EQ(world.position(h).x, 1.0f);
    }
}

TEST(PhysicsWorldMotion, SetVelocityReplacesAndImpulseAddsWithUnitMass) {
    constexpr float kDt = 0.05f;
    PhysicsWorld world({0.0f, -10.0f});
    const BodyHandle small = world.createBody(body(BodyType::Dynamic, {}, 1, {circle(0.1f)}));
    const BodyHandle big =
        world.createBody(body(BodyType::Dynamic, {}, 2, {box({3.0f, 2.0f}), circle(4.0f)}));
    // A body made dynamic later must behave the same.
    const BodyHandle converted = world.createBody(body(BodyType::Static, {}, 3, {circle(1.0f)}));
    world.setType(converted, BodyType::Dynamic);
    for (int i = 0; i < 20; ++i) {
        world.step(kDt);
    }
    for (const BodyHandle h : {small, big, converted}) {
        EXPECT_NEAR(world.velocity(h).y, -10.0f, 1e-4f);
        world.setVelocity(h, {2.0f, 1.0f});
        EXPECT_EQ(world.velocity(h), (Vec2{2.0f, 1.0f}));
        world.setGravityScale(h, 0.0f);
        world.applyImpulse(h, {0.5f, -3.0f});
        EXPECT_EQ(world.velocity(h), (Vec2{2.5f, -2.0f}));
    }
    const Vec2 before = world.position(small);
    world.step(kDt);
    for (const BodyHandle h : {small, big, converted}) {
        EXPECT_EQ(world.velocity(h), (Vec2{2.5f, -2.0f}));
        EXPECT_NEAR(world.position(h).x, before.x + 2.5f * kDt, 1e-5f);
        EXPECT_NEAR(world.position(h).y, before.y - 2.0f * kDt, 1e-5f);
    }
}

// ---- Begin / end events ---------------------------------------------------------------------

// A circle (userId 3, radius 0.25) moves right at 0.125 per step from x = -3.0625 through a
// static sensor (userId 7) at the origin. The steps are exact in binary floating point, so the
// first and last overlapping steps are known exactly.
struct PassCase {
    const char* name;
    std::vector<ShapeDef> sensor;
    int beginStep;
    int endStep;
};

TEST(PhysicsWorldContacts, PassThroughBeginsAndEndsOnceAtExactSteps) {
    const std::vector<PassCase> cases = {
        // Overlap while |x| <= 0.75.
        {"box", {box({0.5f, 0.5f})}, 19, 31},
        {"circle", {circle(0.5f)}, 19, 31},
        {"coincident boxes", {box({0.5f, 0.5f}), box({0.5f, 0.5f})}, 19, 31},
        // Two fixtures covering [-1, 0] and [0, 1]: the circle enters the second before it
        // leaves the first, so the body pair must not end in between.
        {"adjacent boxes",
         {box({0.5f, 0.5f}, {-0.5f, 0.0f}), box({0.5f, 0.5f}, {0.5f, 0.0f})},
         15,
         35},
    };
    const Pairs pair = {{3, 7}};
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world({0.0f, 0.0f});
        world.createBody(body(BodyType::Static, {}, 7, c.sensor));
        const BodyHandle mover =
            world.createBody(body(BodyType::Dynamic, {-3.0625f, 0.0f}, 3, {circle(0.25f)}));
        world.setVelocity(mover, {0.25f, 0.0f});
        std::vector<int> beganAt;
        std::vector<int> endedAt;
        for (int n = 1; n <= 48; ++n) {
            world.step(0.5f);
            if (!world.began().empty()) {
                EXPECT_EQ(world.began(), pair) << "step " << n;
                beganAt.push_back(n);
            }
            if (!world.ended().empty()) {
                EXPECT_EQ(world.ended(), pair) << "step " << n;
                endedAt.push_back(n);
            }
            const bool inside = n >= c.beginStep && n < c.endStep;
            EXPECT_EQ(world.touching(), inside ? pair : Pairs{}) << "step " << n;
        }
        EXPECT_EQ(beganAt, std::vector<int>{c.beginStep});
        EXPECT_EQ(endedAt, std::vector<int>{c.endStep});
    }
}

TEST(PhysicsWorldContacts, OnlyPairsWithADynamicBodyTouch) {
    struct TypeCase {
        BodyType a;
        BodyType b;
        bool touch;
    };
    const std::vector<TypeCase> cases = {
        {BodyType::Static, BodyType::Static, false},
        {BodyType::Kinematic, BodyType::Static, false},
        {BodyType::Dynamic, BodyType::Static, true},
        {BodyType::Kinematic, BodyType::Dynamic, true},
        {BodyType::Dynamic, BodyType::Dynamic, true},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(int(c.a) * 10 + int(c.b));
        PhysicsWorld world({0.0f, 0.0f});
        world.createBody(body(c.a, {}, 1, {box({1.0f, 1.0f})}));
        world.createBody(body(c.b, {0.5f, 0.0f}, 2, {circle(1.0f)}));
        world.step(0.1f);
        EXPECT_EQ(world.began(), (c.touch ? Pairs{kPair} : Pairs{}));
        world.step(0.1f);
        EXPECT_TRUE(world.began().empty());
        EXPECT_EQ(world.touching(), (c.touch ? Pairs{kPair} : Pairs{}));
    }
}

TEST(PhysicsWorldContacts, TeleportReportsSortedPairsAtNextStepAndKeepsVelocity) {
    constexpr float kDt = 1.0f / 60.0f;
    PhysicsWorld world({0.0f, 0.0f});
    for (const std::uint32_t id : {9u, 2u, 7u}) {
        world.createBody(
            body(BodyType::Static, {float(id) * 0.01f, 0.0f}, id, {box({1.0f, 1.0f})}));
    }
    const BodyHandle mover =
        world.createBody(body(BodyType::Dynamic, {20.0f, 0.0f}, 5, {circle(0.2f)}));
    // Rest long enough that Box2D would have put the body to sleep, were sleeping allowed.
    for (int i = 0; i < 90; ++i) {
        world.step(kDt);
    }
    ASSERT_TRUE(world.touching().empty());

    const Pairs all = {{2, 5}, {5, 7}, {5, 9}};
    world.setPosition(mover, {0.0f, 0.0f});
    EXPECT_TRUE(world.touching().empty());
    world.step(kDt);
    EXPECT_EQ(world.began(), all);
    EXPECT_TRUE(world.ended().empty());
    EXPECT_EQ(world.touching(), all);
    world.step(kDt);
    EXPECT_TRUE(world.began().empty());

    world.setVelocity(mover, {0.01f, 0.0f});
    world.setPosition(mover, {-20.0f, 0.0f});
    EXPECT_EQ(world.velocity(mover), (Vec2{0.01f, 0.0f}));
    EXPECT_EQ(world.touching(), all);
    world.step(0.0f);  // a paused frame still notices the move
    EXPECT_EQ(world.ended(), all);
    EXPECT_TRUE(world.began().empty());
    EXPECT_TRUE(world.touching().empty());
}

TEST(PhysicsWorldContacts, ShapesTouchAtTheirExactExtents) {
    struct ExtentCase {
        const char* name;
        ShapeDef mover;
        float x;  // mover position; the sensor box spans [-0.5, 0.5]
        bool touch;
    };
    // Gaps of 0.004 are below Box2D's default polygon skin of 0.01.
    const std::vector<ExtentCase> cases = {
        {"box just apart", box({0.5f, 0.5f}), 1.004f, false},
        {"box just over", box({0.5f, 0.5f}), 0.996f, true},
        {"circle just apart", circle(0.5f), 1.004f, false},
        {"circle just over", circle(0.5f), 0.996f, true},
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world({0.0f, 0.0f});
        world.createBody(body(BodyType::Static, {}, 1, {box({0.5f, 0.5f})}));
        world.createBody(body(BodyType::Dynamic, {c.x, 0.0f}, 2, {c.mover}));
        world.step(0.1f);
        EXPECT_EQ(world.touching(), (c.touch ? Pairs{kPair} : Pairs{}));
    }
}

// ---- Disable / destroy ----------------------------------------------------------------------

TEST(PhysicsWorldContacts, DisableEndsSilentlyAndReenableBeginsAgain) {
    for (const bool disableSensor : {false, true}) {
        SCOPED_TRACE(disableSensor ? "sensor disabled" : "mover disabled");
        PhysicsWorld world({0.0f, 0.0f});
        const BodyHandle sensor = world.createBody(body(BodyType::Static, {}, 1, {box({1, 1})}));
        const BodyHandle mover =
            world.createBody(body(BodyType::Dynamic, {0.5f, 0.0f}, 2, {circle(0.5f)}));
        const BodyHandle target = disableSensor ? sensor : mover;
        world.step(0.1f);
        ASSERT_EQ(world.touching(), (Pairs{{1, 2}}));

        world.setEnabled(target, false);
        EXPECT_FALSE(world.enabled(target));
        EXPECT_TRUE(world.touching().empty());
        world.step(0.1f);
        EXPECT_TRUE(world.began().empty());
        EXPECT_TRUE(world.ended().empty());
        EXPECT_TRUE(world.touching().empty());

        world.setEnabled(target, true);
        EXPECT_TRUE(world.enabled(target));
        EXPECT_TRUE(world.touching().empty());
        world.step(0.1f);
        EXPECT_EQ(world.began(), (Pairs{{1, 2}}));
        EXPECT_EQ(world.touching(), (Pairs{{1, 2}}));

        // A rescale leaves the pair waiting to be re-checked; disabling must still be silent.
        world.setScale(mover, {2.0f, 2.0f});
        world.setEnabled(target, false);
        EXPECT_TRUE(world.touching().empty());
        world.step(0.1f);
        EXPECT_TRUE(world.ended().empty());
        EXPECT_TRUE(world.began().empty());
    }
}

TEST(PhysicsWorldContacts, DestroyEndsSilentlyAndRetiresTheHandle) {
    PhysicsWorld world({0.0f, -10.0f});
    world.createBody(body(BodyType::Static, {}, 1, {box({1, 1})}));
    const BodyHandle first = world.createBody(body(BodyType::Dynamic, {}, 2, {circle(0.5f)}));
    const BodyHandle second =
        world.createBody(body(BodyType::Dynamic, {0.2f, 0.0f}, 3, {circle(0.5f)}));
    world.step(0.01f);
    ASSERT_EQ(world.touching(), (Pairs{{1, 2}, {1, 3}, {2, 3}}));

    world.destroyBody(first);
    EXPECT_EQ(world.touching(), (Pairs{{1, 3}}));
    world.setScale(second, {1.5f, 1.5f});  // pending re-check, then destroyed before the step
    world.destroyBody(second);
    EXPECT_TRUE(world.touching().empty());
    world.step(0.01f);
    EXPECT_TRUE(world.began().empty());
    EXPECT_TRUE(world.ended().empty());

    // A dead handle (or one never issued) is inert and reads as zero.
    for (const BodyHandle h : {first, BodyHandle{0}, BodyHandle{12345}}) {
        world.destroyBody(h);
        world.setEnabled(h, true);
        world.setType(h, BodyType::Dynamic);
        world.setPosition(h, {1.0f, 1.0f});
        world.setVelocity(h, {1.0f, 1.0f});
        world.applyImpulse(h, {1.0f, 1.0f});
        world.setGravityScale(h, 2.0f);
        world.setScale(h, {2.0f, 2.0f});
        EXPECT_FALSE(world.enabled(h));
        EXPECT_EQ(world.position(h), Vec2{});
        EXPECT_EQ(world.velocity(h), Vec2{});
    }

    // Handles are never reused, and the survivor still reports new contacts.
    const BodyHandle third = world.createBody(body(BodyType::Dynamic, {}, 2, {circle(0.5f)}));
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    world.step(0.01f);
    EXPECT_EQ(world.began(), (Pairs{{1, 2}}));
}

// ---- Type and scale changes -----------------------------------------------------------------

TEST(PhysicsWorldContacts, TypeChangeKeepsAPairThatStillTouches) {
    PhysicsWorld world({0.0f, 0.0f});
    const BodyHandle a = world.createBody(body(BodyType::Static, {}, 1, {box({1, 1})}));
    const BodyHandle b = world.createBody(body(BodyType::Dynamic, {}, 2, {circle(0.5f)}));
    world.step(0.1f);
    ASSERT_EQ(world.touching(), (Pairs{{1, 2}}));

    world.setType(a, BodyType::Kinematic);  // Box2D rebuilds the contact: not a new begin
    world.step(0.1f);
    EXPECT_TRUE(world.began().empty());
    EXPECT_TRUE(world.ended().empty());
    EXPECT_EQ(world.touching(), (Pairs{{1, 2}}));

    world.setType(b, BodyType::Static);  // kinematic against static never touches
    world.step(0.1f);
    EXPECT_EQ(world.ended(), (Pairs{{1, 2}}));
    EXPECT_TRUE(world.touching().empty());
}

TEST(PhysicsWorldContacts, RescaleMovesOffsetsAndResizesBoxes) {
    PhysicsWorld world({0.0f, 0.0f});
    // Sensor covers x in [0.75, 1.25]; the body's box is at offset 2 with half-width 0.25.
    world.createBody(body(BodyType::Static, {1.0f, 0.0f}, 2, {box({0.25f, 0.25f})}));
    const BodyHandle h =
        world.createBody(body(BodyType::Dynamic, {}, 1, {box({0.25f, 0.25f}, {2.0f, 0.0f})}));
    world.step(0.1f);
    ASSERT_TRUE(world.touching().empty());

    world.setScale(h, {0.5f, 0.5f});  // box now [0.875, 1.125]
    EXPECT_TRUE(world.touching().empty());
    world.step(0.1f);
    EXPECT_EQ(world.began(), (Pairs{{1, 2}}));

    world.setScale(h, {0.6f, 0.6f});  // [1.05, 1.35]: rebuilt, still overlapping
    world.step(0.1f);
    EXPECT_TRUE(world.began().empty());
    EXPECT_TRUE(world.ended().empty());
    EXPECT_EQ(world.touching(), (Pairs{{1, 2}}));

    world.setScale(h, {1.0f, 1.0f});
    world.step(0.1f);
    EXPECT_EQ(world.ended(), (Pairs{{1, 2}}));
    EXPECT_TRUE(world.touching().empty());
}

TEST(PhysicsWorldContacts, RescaledCircleUsesTheLargerAxis) {
    struct ScaleCase {
        Vec2 scale;
        bool touch;
    };
    // Circle of radius 0.25 at x = -1 beside a box reaching to x = -0.5: touches once the
    // radius factor reaches 2.
    const std::vector<ScaleCase> cases = {
        {{1.0f, 1.0f}, false},
        {{1.5f, 1.5f}, false},
        {{3.0f, 0.1f}, true},
        {{0.1f, -3.0f}, true},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.scale.x * 100 + c.scale.y);
        PhysicsWorld world({0.0f, 0.0f});
        world.createBody(body(BodyType::Static, {}, 2, {box({0.5f, 0.5f})}));
        const BodyHandle h =
            world.createBody(body(BodyType::Dynamic, {-1.0f, 0.0f}, 1, {circle(0.25f)}));
        world.step(0.1f);
        ASSERT_TRUE(world.touching().empty());
        world.setScale(h, c.scale);
        world.step(0.1f);
        EXPECT_EQ(world.began(), (c.touch ? Pairs{kPair} : Pairs{}));
    }
}

// ---- Determinism ----------------------------------------------------------------------------

struct Frame {
    std::vector<Vec2> positions;
    Pairs began;
    Pairs ended;
    friend bool operator==(const Frame&, const Frame&) = default;
};

std::vector<Frame> runScript() {
    PhysicsWorld world({0.0f, -9.8f});
    std::vector<BodyHandle> handles;
    for (std::uint32_t i = 0; i < 6; ++i) {
        handles.push_back(world.createBody(
            body(BodyType::Static, {float(i) * 1.5f - 4.0f, -2.0f}, 100 + i, {box({0.6f, 0.3f})})));
    }
    for (std::uint32_t i = 0; i < 8; ++i) {
        BodyDef d = body(BodyType::Dynamic, {float(i) - 4.0f, 3.0f + 0.37f * float(i)}, i + 1,
                         {circle(0.2f + 0.05f * float(i)), box({0.1f, 0.4f}, {0.3f, 0.0f})});
        d.gravityScale = 0.5f + 0.1f * float(i);
        const BodyHandle h = world.createBody(d);
        world.setVelocity(h, {0.3f * float(i % 3) - 0.3f, 0.0f});
        handles.push_back(h);
    }
    std::vector<Frame> frames;
    for (int n = 0; n < 240; ++n) {
        if (n % 40 == 39) {
            for (std::size_t i = 6; i < handles.size(); ++i) {
                world.setPosition(handles[i], {world.position(handles[i]).x, 3.0f});
            }
        }
        if (n == 100) {
            world.setScale(handles[8], {2.0f, 1.0f});
            world.setEnabled(handles[2], false);
        }
        if (n == 150) {
            world.setEnabled(handles[2], true);
            world.destroyBody(handles[10]);
        }
        world.step(1.0f / 60.0f);
        Frame f{{}, world.began(), world.ended()};
        for (const BodyHandle h : handles) {
            f.positions.push_back(world.position(h));
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST(PhysicsWorldDeterminism, IdenticalCallsGiveIdenticalWorlds) {
    const std::vector<Frame> first = runScript();
    const std::vector<Frame> second = runScript();
    std::size_t events = 0;
    for (const Frame& f : first) {
        events += f.began.size() + f.ended.size();
    }
    EXPECT_GT(events, 10u);  // the script must actually exercise contacts
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t n = 0; n < first.size(); ++n) {
        ASSERT_TRUE(first[n] == second[n]) << "diverged at frame " << n;
    }
}

}  // namespace
}  // namespace tw
