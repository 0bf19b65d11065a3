#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace tw {

namespace {

// Zero-sized shapes (a scale animation passing through 0) stay valid for Box2D's distance code.
constexpr float kMinExtent = 1e-4f;

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType toB2(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

std::uint32_t userIdOf(b2Body* body) {
    return static_cast<std::uint32_t>(body->GetUserData().pointer);
}

std::uint64_t keyOf(ContactPair p) {
    return (std::uint64_t{p.a} << 32) | p.b;
}

void forgetPairsOf(std::vector<ContactPair>& pairs, std::uint32_t id) {
    std::erase_if(pairs, [id](ContactPair p) { return p.a == id || p.b == id; });
}

void warn(const char* what) {
    std::cerr << "PhysicsWorld: " << what << '\n';
}

bool validShape(const ShapeDef& s) {
    return finite(s.offset) && finite(s.halfSize) && finite(s.radius);
}

}  // namespace

// Box2D reports fixture pairs starting and stopping to touch, during a step but also from
// SetEnabled, SetType, DestroyBody and DestroyFixture. We count touching fixture pairs per body
// pair and note each body pair whose count crosses zero; step() then compares those with
// touching_ (what the game last saw) and reports only the net change. So a contact that Box2D
// rebuilds (rescale, type change) and that touches again is not announced twice, and a body
// that is disabled or destroyed is simply dropped from touching_, never reported as ending.
struct PhysicsWorld::Impl final : b2ContactListener {
    struct Body {
        b2Body* body = nullptr;  // null once destroyed; the slot is kept so handles stay unique
        std::uint32_t userId = 0;
        Vec2 scale{1.0f, 1.0f};
        std::vector<ShapeDef> shapes;
    };

    std::vector<Body> bodies;  // handle h lives at bodies[h - 1]
    std::unordered_map<std::uint32_t, int> liveUserIds;
    // Touching fixture pairs per body pair: the pair is touching while this is above zero.
    std::unordered_map<std::uint64_t, int> fixtureTouches;
    // Pairs whose touching state may differ from touching_; settled by the next step.
    std::vector<ContactPair> recheck;
    std::vector<ContactPair> scratch;
    bool warnedDt = false;
    std::unique_ptr<b2World> world;  // declared last so it goes before the state it reports to

    explicit Impl(Vec2 gravity) : world(std::make_unique<b2World>(toB2(gravity))) {
        world->SetContactListener(this);
        // A sleeping body is not re-checked after a teleport; nothing here is costly to keep awake.
        world->SetAllowSleeping(false);
        // Sensors get no time-of-impact handling anyway; skip the pass entirely.
        world->SetContinuousPhysics(false);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() override = default;

    // Null for handles never issued and for destroyed bodies.
    template <class Self>
    static auto* findIn(Self& self, BodyHandle h) {
        decltype(&self.bodies[0]) none = nullptr;
        if (h == 0 || h > self.bodies.size() || self.bodies[h - 1].body == nullptr) {
            return none;
        }
        return &self.bodies[h - 1];
    }
    Body* find(BodyHandle h) { return findIn(*this, h); }
    const Body* find(BodyHandle h) const { return findIn(*this, h); }

    static std::optional<ContactPair> pairOf(b2Contact* c) {
        const std::uint32_t a = userIdOf(c->GetFixtureA()->GetBody());
        const std::uint32_t b = userIdOf(c->GetFixtureB()->GetBody());
        if (a == b) {
            return std::nullopt;  // only possible with duplicate userIds, already reported
        }
        return a < b ? ContactPair{a, b} : ContactPair{b, a};
    }

    bool isTouching(ContactPair p) const { return fixtureTouches.contains(keyOf(p)); }

    void BeginContact(b2Contact* contact) override {
        const auto p = pairOf(contact);
        if (!p) {
            return;
        }
        if (++fixtureTouches[keyOf(*p)] == 1) {
            recheck.push_back(*p);
        }
    }

    void EndContact(b2Contact* contact) override {
        const auto p = pairOf(contact);
        if (!p) {
            return;
        }
        const auto it = fixtureTouches.find(keyOf(*p));
        if (it == fixtureTouches.end()) {
            return;
        }
        if (--it->second > 0) {
            return;
        }
        fixtureTouches.erase(it);
        recheck.push_back(*p);
    }

    void buildFixtures(Body& b) const {
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.density = 0.0f;  // mass is set by giveUnitMass, not by the shapes
        const Vec2 sc = b.scale;
        for (const ShapeDef& s : b.shapes) {
            const b2Vec2 centre(s.offset.x * sc.x, s.offset.y * sc.y);
            if (s.kind == ShapeDef::Kind::Circle) {
                b2CircleShape circle;
                circle.m_p = centre;
                const float k = std::max(std::fabs(sc.x), std::fabs(sc.y));
                circle.m_radius = std::max(std::fabs(s.radius) * k, kMinExtent);
                fd.shape = &circle;
                b.body->CreateFixture(&fd);
            } else {
                b2PolygonShape box;
                box.SetAsBox(std::max(std::fabs(s.halfSize.x * sc.x), kMinExtent),
                             std::max(std::fabs(s.halfSize.y * sc.y), kMinExtent), centre, 0.0f);
                // Box2D pads polygons with a skin; drop it so a box overlaps exactly its extents.
                box.m_radius = 0.0f;
                fd.shape = &box;
                b.body->CreateFixture(&fd);
            }
        }
        giveUnitMass(b.body);
    }

    // Every dynamic body weighs 1, so an impulse is a change of velocity whatever the size or
    // scale of its shapes. Box2D recomputes mass on type and fixture changes, so call again then.
    // (Box2D 2.4 scales gravity by mass: a massless body would not fall.)
    static void giveUnitMass(b2Body* body) {
        b2MassData m;
        m.mass = 1.0f;
        m.center.SetZero();
        m.I = 0.0f;
        body->SetMassData(&m);  // ignored for static and kinematic bodies
    }
};

PhysicsWorld::PhysicsWorld(Vec2 gravity) {
    if (!finite(gravity)) {
        warn("gravity is not finite; using none");
        gravity = {};
    }
    impl_ = std::make_unique<Impl>(gravity);
}

PhysicsWorld::~PhysicsWorld() = default;

BodyHandle PhysicsWorld::createBody(const BodyDef& def) {
    Impl& w = *impl_;
    Impl::Body rec;
    rec.userId = def.userId;
    rec.scale = def.scale;
    if (!finite(rec.scale)) {
        warn("body scale is not finite; using 1");
        rec.scale = {1.0f, 1.0f};
    }
    rec.shapes.reserve(def.shapes.size());
    for (const ShapeDef& s : def.shapes) {
        if (validShape(s)) {
            rec.shapes.push_back(s);
        } else {
            warn("dropping a shape with non-finite offset or size");
        }
    }
    if (++w.liveUserIds[def.userId] > 1) {
        std::cerr << "PhysicsWorld: userId " << def.userId
                  << " is already used by another body; their contacts will be mixed up\n";
    }

    b2BodyDef bd;
    bd.type = toB2(def.type);
    bd.position = toB2(def.position);
    if (!finite(def.position)) {
        warn("body position is not finite; using the origin");
        bd.position.SetZero();
    }
    bd.gravityScale = finite(def.gravityScale) ? def.gravityScale : 1.0f;
    bd.fixedRotation = true;  // the game has no use for rotation
    bd.allowSleep = false;
    bd.awake = true;
    bd.enabled = def.enabled;
    bd.userData.pointer = def.userId;
    rec.body = w.world->CreateBody(&bd);
    w.buildFixtures(rec);
    w.bodies.push_back(std::move(rec));
    return static_cast<BodyHandle>(w.bodies.size());
}

void PhysicsWorld::destroyBody(BodyHandle body) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(body);
    if (b == nullptr) {
        return;
    }
    w.world->DestroyBody(b->body);
    const std::uint32_t id = b->userId;
    if (--w.liveUserIds[id] == 0) {
        w.liveUserIds.erase(id);
    }
    *b = Impl::Body{};
    forgetPairsOf(touching_, id);
}

void PhysicsWorld::setEnabled(BodyHandle body, bool enabled) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(body);
    if (b == nullptr || b->body->IsEnabled() == enabled) {
        return;
    }
    if (enabled) {
        b->body->SetEnabled(true);  // its pairs are found again by the next step
        return;
    }
    b->body->SetEnabled(false);
    forgetPairsOf(touching_, b->userId);
}

bool PhysicsWorld::enabled(BodyHandle body) const {
    const Impl::Body* b = impl_->find(body);
    return b != nullptr && b->body->IsEnabled();
}

void PhysicsWorld::setType(BodyHandle body, BodyType type) {
    if (Impl::Body* b = impl_->find(body)) {
        b->body->SetType(toB2(type));
        Impl::giveUnitMass(b->body);
    }
}

void PhysicsWorld::setPosition(BodyHandle body, Vec2 position) {
    Impl::Body* b = impl_->find(body);
    if (b == nullptr) {
        return;
    }
    if (!finite(position)) {
        warn("ignoring a non-finite position");
        return;
    }
    b->body->SetTransform(toB2(position), 0.0f);
}

Vec2 PhysicsWorld::position(BodyHandle body) const {
    const Impl::Body* b = impl_->find(body);
    return b != nullptr ? fromB2(b->body->GetPosition()) : Vec2{};
}

void PhysicsWorld::setVelocity(BodyHandle body, Vec2 velocity) {
    Impl::Body* b = impl_->find(body);
    if (b == nullptr) {
        return;
    }
    if (!finite(velocity)) {
        warn("ignoring a non-finite velocity");
        return;
    }
    b->body->SetLinearVelocity(toB2(velocity));
}

Vec2 PhysicsWorld::velocity(BodyHandle body) const {
    const Impl::Body* b = impl_->find(body);
    return b != nullptr ? fromB2(b->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::applyImpulse(BodyHandle body, Vec2 impulse) {
    Impl::Body* b = impl_->find(body);
    if (b == nullptr) {
        return;
    }
    if (!finite(impulse)) {
        warn("ignoring a non-finite impulse");
        return;
    }
    b->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void PhysicsWorld::setGravityScale(BodyHandle body, float scale) {
    Impl::Body* b = impl_->find(body);
    if (b == nullptr) {
        return;
    }
    if (!finite(scale)) {
        warn("ignoring a non-finite gravity scale");
        return;
    }
    b->body->SetGravityScale(scale);
}

void PhysicsWorld::setScale(BodyHandle body, Vec2 scale) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(body);
    if (b == nullptr) {
        return;
    }
    if (!finite(scale)) {
        warn("ignoring a non-finite scale");
        return;
    }
    if (scale == b->scale) {
        return;
    }
    b->scale = scale;
    // touching_ keeps the old pairs; the next step decides whether they still touch.
    while (b2Fixture* f = b->body->GetFixtureList()) {
        b->body->DestroyFixture(f);
    }
    w.buildFixtures(*b);
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    began_.clear();
    ended_.clear();
    if (!(dt >= 0.0f) || !finite(dt)) {
        if (!w.warnedDt) {
            warn("step length must be finite and not negative; stepping by 0");
            w.warnedDt = true;
        }
        dt = 0.0f;
    }

    // Box2D tests contacts before it integrates; the zero-length second step tests them at the
    // new positions, so touching() agrees with position() once step() returns.
    w.world->Step(dt, 1, 1);
    w.world->Step(0.0f, 1, 1);

    if (w.recheck.empty()) {
        return;
    }
    std::vector<ContactPair>& rc = w.recheck;
    std::sort(rc.begin(), rc.end());
    rc.erase(std::unique(rc.begin(), rc.end()), rc.end());
    for (const ContactPair p : rc) {
        const bool was = std::binary_search(touching_.begin(), touching_.end(), p);
        const bool now = w.isTouching(p);
        if (now && !was) {
            began_.push_back(p);
        } else if (was && !now) {
            ended_.push_back(p);
        }
    }
    rc.clear();
    if (began_.empty() && ended_.empty()) {
        return;
    }
    w.scratch.clear();
    std::set_union(touching_.begin(), touching_.end(), began_.begin(), began_.end(),
                   std::back_inserter(w.scratch));
    touching_.clear();
    std::set_difference(w.scratch.begin(), w.scratch.end(), ended_.begin(), ended_.end(),
                        std::back_inserter(touching_));
}

}  // namespace tw
