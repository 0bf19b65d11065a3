#include "platform/Scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Body2D.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/JsonText.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"

namespace tw {

Scene::Scene(std::string name, Services services)
    : name_(std::move(name)),
      services_(std::move(services)),
      physics_(kGravity),
      tasks_(services_.time) {}

Scene::~Scene() {
    // Tasks reference components: end them before the objects go.
    tasks_.clear();
}

GameObject& Scene::createObject(std::string name, std::string tag, GameObject* parent) {
    auto id = std::uint32_t(objects_.size() + 1);
    objects_.push_back(std::make_unique<GameObject>(*this, id, std::move(name), std::move(tag)));
    GameObject& object = *objects_.back();
    byName_.emplace(object.name(), &object);
    if (parent != nullptr) {
        object.setParent(parent);
    }
    return object;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position) {
    GameObject& copy = createObject(original.name() + "(Clone)", original.tag());
    copy.setLocalScale(original.lossyScale());
    copy.setLocalRotation(original.localRotation());
    copy.setLocalPosition(position);
    for (const auto& c : original.components()) {
        if (auto cloned = c->clone()) {
            cloned->object_ = &copy;
            cloned->hooks_ = c->hooks_;  // a clone is of the original's type
            Component& ref = *cloned;
            copy.components_.push_back(std::move(cloned));
            registerComponent(ref);
        }
    }
    for (const GameObject* child : original.children()) {
        GameObject& c = instantiate(*child, child->localPosition());
        c.setLocalScale(child->localScale());
        c.setParent(&copy);
        c.setActive(child->activeSelf());
    }
    copy.setActive(true);
    return copy;
}

void Scene::destroy(GameObject& object) {
    for (GameObject* child : std::vector<GameObject*>(object.children())) {
        destroy(*child);
    }
    object.setActive(false);
    object.destroyed_ = true;
    if (object.parent_ != nullptr) {
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
    }
    for (auto it = byName_.begin(); it != byName_.end();) {
        it = it->second == &object ? byName_.erase(it) : std::next(it);
    }
    tweens_.killAllOf(object);
    tasks_.cancelOwnedBy(&object);
    // Blanked, not erased: a hook may destroy an object while one of these lists is being
    // walked, and erasing would shift the next component past the walk. Compacted after it.
    auto gone = [&](Component* c) { return c != nullptr && &c->gameObject() == &object; };
    std::replace_if(frameTicks_.begin(), frameTicks_.end(), gone, nullptr);
    std::replace_if(physicsTicks_.begin(), physicsTicks_.end(), gone, nullptr);
    std::replace_if(startQueue_.begin(), startQueue_.end(), gone, nullptr);
    if (Body2D* body = bodyFor(object.id())) {
        if (body->created_) {
            physics_.destroyBody(body->handle_);
            body->created_ = false;
        }
        std::erase(bodies_, body);
        std::erase(bodyStateQueue_, body);
        bodiesById_[object.id()] = nullptr;
    }
}

GameObject* Scene::findAny(std::string_view name) const {
    GameObject* best = nullptr;
    const auto [first, last] = byName_.equal_range(std::string(name));
    for (auto it = first; it != last; ++it) {
        if (best == nullptr || it->second->id() < best->id()) {
            best = it->second;
        }
    }
    return best;
}

GameObject* Scene::find(std::string_view name) const {
    GameObject* best = nullptr;
    auto [first, last] = byName_.equal_range(std::string(name));
    for (auto it = first; it != last; ++it) {
        GameObject* o = it->second;
        if (o->activeInHierarchy() && (best == nullptr || o->id() < best->id())) {
            best = o;
        }
    }
    return best;
}

void Scene::registerComponent(Component& component) {
    components_.push_back(&component);
    const auto hooks = component.hooks();
    if ((hooks & kFrameTick) != 0) {
        frameTicks_.push_back(&component);
    }
    if ((hooks & kPhysicsTick) != 0) {
        physicsTicks_.push_back(&component);
    }
    if (auto* body = dynamic_cast<Body2D*>(&component)) {
        const std::uint32_t id = component.gameObject().id();
        if (bodiesById_.size() <= id) {
            bodiesById_.resize(id + 1, nullptr);
        }
        bodiesById_[id] = body;
        bodies_.push_back(body);
        bodyStateQueue_.push_back(body);
    } else if (auto* button = dynamic_cast<UiButton*>(&component)) {
        ui_.add(*button);
        component.gameObject().traceShowHide();
    } else if (auto* panel = dynamic_cast<UiPanel*>(&component)) {
        ui_.add(*panel);
        component.gameObject().traceShowHide();
    }
    if (loaded_) {
        component.onLoad();
        if (component.gameObject().activeInHierarchy()) {
            component.startQueued_ = true;
            startQueue_.push_back(&component);
        }
    }
}

void Scene::load() {
    loading_ = true;
    for (bool first : {true, false}) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            if (components_[i]->loadsFirst() == first) {
                components_[i]->onLoad();
            }
        }
    }
    loaded_ = true;
    for (Component* c : components_) {
        if (c->gameObject().activeInHierarchy() && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

void Scene::traceShown(const GameObject& object) {
    // What the builder sets up is the scene's starting state, not something that happened.
    if (!loading_ || !services_.trace.enabled()) {
        return;
    }
    services_.trace.line(jsonText(nlohmann::json{{"event", "panel"},
                                                 {"frame", services_.time.frameCount()},
                                                 {"name", object.name()},
                                                 {"shown", object.activeSelf()}}));
}

void Scene::onActiveChanged(GameObject& object) {
    if (Body2D* body = bodyFor(object.id())) {
        bodyStateQueue_.push_back(body);
    }
    if (!object.activeInHierarchy()) {
        tasks_.cancelOwnedBy(&object);
        return;
    }
    if (!loaded_) {
        return;
    }
    for (const auto& c : object.components()) {
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c.get());
        }
    }
}

void Scene::runStarts() {
    // A start hook may activate more objects; their start hooks run in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c == nullptr) {
            continue;  // destroyed meanwhile
        }
        if (!c->gameObject().activeInHierarchy()) {
            c->startQueued_ = false;  // queued again when it becomes active
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
}

void Scene::frame(float realDelta) {
    Time& time = services_.time;
    time.advance(realDelta);
    runStarts();
    accumulator_ += time.deltaTime();
    int steps = 0;
    while (time.fixedDeltaTime() > 0.0f && accumulator_ + 1e-7 >= time.fixedDeltaTime()) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            accumulator_ = 0.0;  // a slow frame must not make the next one slower
            break;
        }
        const float dt = time.fixedDeltaTime();
        physicsStep(dt);
        accumulator_ -= dt;
        ++steps;
    }
    runStarts();
    // The UI reads the touches first, so the game's frame ticks never see a touch that
    // pressed a button or landed on a panel.
    for (const UiButton* pressed : ui_.route(services_.input)) {
        if (services_.trace.enabled()) {
            services_.trace.line(jsonText(nlohmann::json{{"event", "button"},
                                                         {"frame", time.frameCount()},
                                                         {"handler", pressed->handler},
                                                         {"name", pressed->gameObject().name()}}));
        }
    }
    if (ui_.focusMoved() && services_.trace.enabled()) {
        const UiButton* focus = ui_.focused();
        services_.trace.line(
            nlohmann::json{{"event", "focus"},
                           {"frame", time.frameCount()},
                           {"name", focus != nullptr ? focus->gameObject().name() : std::string()}}
                .dump());
    }
    const float dt = time.deltaTime();
    for (std::size_t i = 0; i < frameTicks_.size(); ++i) {
        Component* c = frameTicks_[i];
        if (c != nullptr && c->started_ && c->gameObject().activeInHierarchy()) {
            c->onFrameTick(dt);
        }
    }
    std::erase(frameTicks_, nullptr);
    tasks_.step();
    tweens_.step(dt);
    for (const auto& [panel, in] : ui_.comeIn(time.unscaledDeltaTime())) {
        traceEffect(in ? "panel in" : "panel out", panel->gameObject().name(),
                    in ? UiPanel::kAppearSeconds : UiPanel::kLeaveSeconds);
    }
}

void Scene::traceEffect(std::string_view name, std::string_view object, float seconds) const {
    if (services_.trace.enabled()) {
        services_.trace.line(nlohmann::json{
            {"event", "effect"},
            {"frame", services_.time.frameCount()},
            {"name", name},
            {"object", object},
            {"seconds", seconds}}.dump());
    }
}

float Scene::interpolationAlpha() const {
    const float step = services_.time.fixedDeltaTime();
    return step > 0.0f ? std::clamp(float(accumulator_ / step), 0.0f, 1.0f) : 0.0f;
}

Body2D* Scene::bodyFor(std::uint32_t objectId) const {
    return objectId < bodiesById_.size() ? bodiesById_[objectId] : nullptr;
}

void Scene::createBody(Body2D& body) {
    GameObject& o = body.gameObject();
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    BodyDef def;
    def.type = body.type_;
    def.position = p.xy();
    def.scale = {s.x, s.y};
    def.gravityScale = body.gravityScale_;
    def.enabled = o.activeInHierarchy();
    def.userId = o.id();
    def.shapes = body.shapes_;
    body.handle_ = physics_.createBody(def);
    body.created_ = true;
    body.syncedVersion_ = o.transformVersion();
    body.syncedScale_ = s;
    body.previous_ = body.current_ = p.xy();
}

void Scene::applyBodyStates() {
    for (Body2D* body : bodyStateQueue_) {
        if (!body->created_) {
            createBody(*body);
            continue;
        }
        physics_.setEnabled(body->handle_, body->gameObject().activeInHierarchy());
    }
    bodyStateQueue_.clear();
}

void Scene::syncBodies() {
    for (Body2D* body : bodies_) {
        GameObject& o = body->gameObject();
        if (!o.activeInHierarchy() || !body->created_) {
            continue;
        }
        if (o.transformVersion() != body->syncedVersion_) {
            const Vec3 s = o.lossyScale();
            if (!(s == body->syncedScale_)) {
                physics_.setScale(body->handle_, {s.x, s.y});
                body->syncedScale_ = s;
            }
            physics_.setPosition(body->handle_, o.position().xy());
            body->syncedVersion_ = o.transformVersion();
        }
        if (body->velocityPending_) {
            physics_.setVelocity(body->handle_, body->pendingVelocity_);
            body->velocityPending_ = false;
        }
    }
}

void Scene::physicsStep(float dt) {
    runStarts();
    for (std::size_t i = 0; i < physicsTicks_.size(); ++i) {
        Component* c = physicsTicks_[i];
        if (c != nullptr && c->started_ && c->gameObject().activeInHierarchy()) {
            c->onPhysicsTick(dt);
        }
    }
    std::erase(physicsTicks_, nullptr);
    applyBodyStates();
    syncBodies();
    physics_.step(dt);
    for (Body2D* body : bodies_) {
        if (!body->drivesTransform() || !body->created_ ||
            !body->gameObject().activeInHierarchy()) {
            continue;
        }
        GameObject& o = body->gameObject();
        const Vec2 p = physics_.position(body->handle_);
        body->previous_ = body->current_;
        body->current_ = p;
        o.setPosition({p.x, p.y, o.position().z});
        body->syncedVersion_ = o.transformVersion();
    }
    dispatchContacts();
    applyBodyStates();
}

void Scene::dispatchContacts() {
    // Events computed by the step reach both sides even if a handler of one side deactivates
    // the other meanwhile: body states only change after the whole dispatch.
    auto deliver = [this](const ContactPair& pair, auto hook) {
        Body2D* a = bodyFor(pair.a);
        Body2D* b = bodyFor(pair.b);
        if (a == nullptr || b == nullptr) {
            return;
        }
        for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
            GameObject& o = self->gameObject();
            if (o.destroyed()) {
                continue;
            }
            // Index loop: a handler may add components (never remove them).
            for (std::size_t i = 0; i < o.components().size(); ++i) {
                hook(*o.components()[i], *other);
            }
        }
    };
    // Copies (into buffers kept between steps): a handler that destroys an object or changes
    // a body's type edits the physics lists.
    began_.assign(physics_.began().begin(), physics_.began().end());
    ended_.assign(physics_.ended().begin(), physics_.ended().end());
    touching_.assign(physics_.touching().begin(), physics_.touching().end());
    const auto& began = began_;
    const auto& ended = ended_;
    const auto& touching = touching_;
    for (const auto& p : began) {
        deliver(p, [](Component& c, Body2D& other) { c.onContactEnter(other); });
    }
    for (const auto& p : touching) {
        if (!std::binary_search(began.begin(), began.end(), p)) {
            deliver(p, [](Component& c, Body2D& other) { c.onContactStay(other); });
        }
    }
    for (const auto& p : ended) {
        deliver(p, [](Component& c, Body2D& other) { c.onContactExit(other); });
    }
}

void Scene::setSharedTextureOffset(std::string_view sprite, float offsetX) {
    for (auto& [name, offset] : materialOffsets_) {
        if (name == sprite) {
            offset = offsetX;
            return;
        }
    }
    materialOffsets_.emplace_back(std::string(sprite), offsetX);
}

float Scene::sharedTextureOffset(std::string_view sprite) const {
    for (const auto& [name, offset] : materialOffsets_) {
        if (name == sprite) {
            return offset;
        }
    }
    return 0.0f;
}

Camera2D Scene::camera() const {
    for (Component* c : components_) {
        if (auto* cam = dynamic_cast<Camera*>(c);
            cam != nullptr && c->gameObject().activeInHierarchy()) {
            return {c->gameObject().position().xy(), cam->orthographicSize};
        }
    }
    return {};
}

namespace {

// The button an element belongs to: on its own object or the nearest parent.
const UiButton* owningButton(const GameObject& o) {
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        if (const auto* b = p->getComponent<UiButton>()) {
            return b;
        }
    }
    return nullptr;
}

// An unresponsive button is dimmed; a pressed one darkens and sinks a little.
constexpr float kPressedSink = 3.0f;
Color buttonLook(Color c, const UiButton* button, Vec2& shift) {
    if (button == nullptr) {
        return c;
    }
    if (!button->responsive) {
        return {std::uint8_t(c.r * 0.55f + 60), std::uint8_t(c.g * 0.55f + 60),
                std::uint8_t(c.b * 0.55f + 60), std::uint8_t(c.a * 0.6f)};
    }
    if (button->pressed()) {
        shift = {0.0f, kPressedSink};
        return {std::uint8_t(c.r * 0.8f), std::uint8_t(c.g * 0.8f), std::uint8_t(c.b * 0.8f), c.a};
    }
    return c;
}

}  // namespace

namespace {

constexpr float kFocusRingGap = 3.0f;   // between the button and the ring
constexpr float kFocusRingBand = 4.0f;  // each of its two bands
constexpr Color kFocusLight{255, 255, 255, 255};
constexpr Color kFocusDark{46, 31, 66, 255};

// Where the camera shows a world point on the canvas.
Vec2 onCanvas(const Camera2D& view, const UiRect& canvas, Vec2 world) {
    const float ppu = view.size > 0.0f ? canvas.size.y / (2.0f * view.size) : 0.0f;
    return {canvas.size.x * 0.5f + (world.x - view.position.x) * ppu,
            canvas.size.y * 0.5f - (world.y - view.position.y) * ppu};
}

}  // namespace

void Scene::collectUi(std::vector<UiDraw>& out) const {
    struct Item {
        int layer;
        std::size_t order;
        UiDraw draw;
    };
    std::vector<Item> items;
    const UiRect canvas{
        {0.0f, 0.0f},
        {float(services_.input.screenWidth()), float(services_.input.screenHeight())}};
    const Camera2D view = camera();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component* c = components_[i];
        const GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() && !leaving(o)) {
            continue;
        }
        const Vec2 at = o.position().xy();
        if (const auto* panel = dynamic_cast<const UiPanel*>(c)) {
            if (panel->modal && panel->dim.a > 0) {
                Color dim = panel->dim;
                dim.a = std::uint8_t(std::lround(dim.a * panel->presence()));
                items.push_back(
                    {panel->dimLayer.value_or(panel->layer), i, {UiDraw::Kind::Fill, canvas, dim}});
            }
        } else if (const auto* image = dynamic_cast<const UiImage*>(c)) {
            if (!image->enabled) {
                continue;
            }
            Vec2 shift;
            const Color color = buttonLook(image->color, owningButton(o), shift);
            UiDraw d;
            d.kind = image->sprite.empty() ? UiDraw::Kind::Fill : UiDraw::Kind::Sprite;
            d.rect = image->rect.movedBy(at + shift);
            d.color = color;
            d.sprite = image->sprite;
            d.fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
            if (d.kind == UiDraw::Kind::Fill) {
                d.rect.size.x *= d.fill;  // a plain bar is simply shorter
                d.fill = 1.0f;
            }
            items.push_back({image->layer, i, d});
        } else if (const auto* t = dynamic_cast<const TextLabel*>(c)) {
            if (!t->enabled || t->text.empty()) {
                continue;
            }
            Vec2 shift;
            UiDraw d;
            d.kind = UiDraw::Kind::Text;
            const Vec2 anchor = t->followsWorld ? onCanvas(view, canvas, at) : at;
            d.text = {t->text,   t->position + anchor, t->pixelSize, t->color, t->bold, t->align,
                      t->outline};
            d.text.color = buttonLook(t->color, owningButton(o), shift);
            d.text.position = d.text.position + shift;
            items.push_back({t->layer, i, d});
        }
    }
    // Panels coming in: what they hold grows about each panel's middle and fades in.
    for (Item& item : items) {
        comingIn(components_[item.order]->gameObject(), item.draw);
    }
    // The focus ring, while the player uses keys: over the button's own art, a light band
    // inside a dark one, so that it stands out on the sky and on the cream cards alike.
    if (const UiButton* focus = ui_.focused(); focus != nullptr && services_.input.usingKeys()) {
        const UiRect r = focus->canvasRect();
        const std::pair<float, Color> bands[] = {{kFocusRingGap + kFocusRingBand * 2, kFocusDark},
                                                 {kFocusRingGap + kFocusRingBand, kFocusLight}};
        for (const auto& [spread, color] : bands) {
            const Vec2 tl = r.topLeft - Vec2{spread, spread};
            const Vec2 size = r.size + Vec2{spread * 2, spread * 2};
            const UiRect edges[] = {
                {tl, {size.x, kFocusRingBand}},
                {{tl.x, tl.y + size.y - kFocusRingBand}, {size.x, kFocusRingBand}},
                {tl, {kFocusRingBand, size.y}},
                {{tl.x + size.x - kFocusRingBand, tl.y}, {kFocusRingBand, size.y}}};
            for (const UiRect& edge : edges) {
                items.push_back(
                    {focus->layer, components_.size(), {UiDraw::Kind::Fill, edge, color}});
            }
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.layer < b.layer; });
    for (auto& item : items) {
        out.push_back(item.draw);
    }
}

// Hidden only because a panel that holds it is going out, and so still drawn.
bool Scene::leaving(const GameObject& o) {
    const GameObject* p = &o;
    while (p != nullptr && p->activeSelf()) {
        p = p->parent();
    }
    if (p == nullptr || (p->parent() != nullptr && !p->parent()->activeInHierarchy())) {
        return false;
    }
    const UiPanel* panel = p->getComponent<UiPanel>();
    return panel != nullptr && panel->hiddenFor >= 0.0f;
}

void Scene::comingIn(const GameObject& o, UiDraw& d) {
    // A pressed button squashes about its middle and springs back.
    if (const UiButton* button = owningButton(o)) {
        const float s = button->squash();
        if (s != 1.0f) {
            const Vec2 c = button->canvasRect().center();
            if (d.kind == UiDraw::Kind::Text) {
                d.text.position = c + (d.text.position - c) * s;
                d.text.pixelSize = std::max(1, int(std::lround(float(d.text.pixelSize) * s)));
            } else {
                d.rect = {c + (d.rect.topLeft - c) * s, d.rect.size * s};
            }
        }
    }
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        const UiPanel* panel = p->getComponent<UiPanel>();
        if (panel == nullptr ||
            (panel->shownFor >= UiPanel::kAppearSeconds && panel->hiddenFor < 0.0f)) {
            continue;
        }
        const float a = panel->presence();
        if (d.kind == UiDraw::Kind::Fill && &o == p) {
            continue;  // its own dimming only fades, as drawn above
        }
        const float s = UiPanel::kAppearScale + (1.0f - UiPanel::kAppearScale) * a;
        const Vec2 c = panel->canvasRect().center();
        const auto grow = [&](Vec2 v) { return c + (v - c) * s; };
        if (d.kind == UiDraw::Kind::Text) {
            d.text.position = grow(d.text.position);
            d.text.pixelSize = std::max(1, int(std::lround(float(d.text.pixelSize) * s)));
            d.text.color.a = std::uint8_t(std::lround(d.text.color.a * a));
            d.text.outline.a = std::uint8_t(std::lround(d.text.outline.a * a));
        } else {
            d.rect = {grow(d.rect.topLeft), d.rect.size * s};
            d.color.a = std::uint8_t(std::lround(d.color.a * a));
        }
    }
}

void Scene::collectDraws(std::vector<SpriteDraw>& sprites) const {
    struct Item {
        int layer;
        std::size_t order;
        SpriteDraw draw;
    };
    std::vector<Item> items;
    const float alpha = interpolationAlpha();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        const GameObject& o = c->gameObject();
        if (!o.activeInHierarchy()) {
            continue;
        }
        if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
            if (!s->enabled) {
                continue;
            }
            Vec2 at = o.position().xy();
            // The player's body is drawn between its last two physics positions, so the
            // 50 Hz physics and the 60 Hz frames do not judder; its children move with it.
            // Only the physics' own lag is taken back: a move made since the last step (a lane
            // change begun by this frame's touch) shows in this very frame.
            for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
                Body2D* body = bodyFor(p->id());
                if (body != nullptr && body->drivesTransform()) {
                    at = at + (body->interpolatedPosition(alpha) - body->current_);
                    break;
                }
            }
            const Vec3 scale = o.lossyScale();
            SpriteDraw d;
            d.sprite = s->sprite;
            d.center = at + Vec2{s->offset.x * scale.x, s->offset.y * scale.y};
            d.size = {s->size.x * scale.x, s->size.y * scale.y};
            d.rotationDeg = o.worldRotationZ();
            d.alpha = s->alpha;
            d.uvOffsetX = s->repeatX ? s->uvOffsetX + sharedTextureOffset(s->sprite) : s->uvOffsetX;
            d.repeatX = s->repeatX;
            items.push_back({s->layer, i, d});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.layer < b.layer; });
    for (auto& item : items) {
        sprites.push_back(item.draw);
    }
}

}  // namespace tw
