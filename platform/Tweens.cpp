#include "platform/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace tw {

float applyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * 3.14159265f);
    }
    return t;
}

Tweens::Id Tweens::add(Entry entry) {
    entry.id = nextId_++;
    entry.from = entry.target->localPosition();
    if (entry.duration <= 0.0f) {
        apply(entry, 1.0f);
        return entry.id;
    }
    entries_.push_back(entry);
    return entry.id;
}

Tweens::Id Tweens::moveX(GameObject& target, float x, float duration, Ease ease) {
    return add(
        {.target = &target, .kind = Kind::X, .to = {x, 0, 0}, .duration = duration, .ease = ease});
}

Tweens::Id Tweens::moveY(GameObject& target, float y, float duration, Ease ease) {
    return add(
        {.target = &target, .kind = Kind::Y, .to = {0, y, 0}, .duration = duration, .ease = ease});
}

Tweens::Id Tweens::move(GameObject& target, Vec3 to, float duration, Ease ease) {
    return add(
        {.target = &target, .kind = Kind::XYZ, .to = to, .duration = duration, .ease = ease});
}

Tweens::Id Tweens::jump(GameObject& target, Vec3 to, float height, int jumps, float duration,
                        Ease ease) {
    return add({.target = &target,
                .kind = Kind::Jump,
                .to = to,
                .duration = duration,
                .height = height,
                .jumps = std::max(1, jumps),
                .ease = ease});
}

void Tweens::apply(const Entry& e, float t) {
    // At the end the target is written as given: from + (to - from) * 1 can miss it by a
    // rounding step, and callers compare positions with the targets they asked for.
    const bool end = t >= 1.0f;
    const float k = applyEase(e.ease, t);
    Vec3 p = e.target->localPosition();
    switch (e.kind) {
        case Kind::X:
            p.x = end ? e.to.x : e.from.x + (e.to.x - e.from.x) * k;
            break;
        case Kind::Y:
            p.y = end ? e.to.y : e.from.y + (e.to.y - e.from.y) * k;
            break;
        case Kind::XYZ:
            p = end ? e.to : lerp(e.from, e.to, k);
            break;
        case Kind::Jump: {
            if (end) {
                p = e.to;
                break;
            }
            p = lerp(e.from, e.to, k);
            // Each jump is a parabola over its share of the (linear) time.
            const float f = std::fmod(t * float(e.jumps), 1.0f);
            p.y += e.height * 4.0f * f * (1.0f - f);
            break;
        }
    }
    e.target->setLocalPosition(p);
}

void Tweens::step(float dt) {
    // A tween started from inside another's completion waits for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead) {
            continue;
        }
        e.elapsed += dt;
        const float t = std::min(1.0f, e.elapsed / e.duration);
        apply(e, t);
        if (t >= 1.0f) {
            e.dead = true;
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Tweens::kill(Id id) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.dead = true;
        }
    }
}

void Tweens::killAllOf(const GameObject& target) {
    for (auto& e : entries_) {
        if (e.target == &target) {
            e.dead = true;
        }
    }
}

bool Tweens::running(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.dead; });
}

std::optional<float> Tweens::xDestination(const GameObject& target) const {
    std::optional<float> x;
    for (const Entry& e : entries_) {
        if (e.target == &target && !e.dead && e.kind != Kind::Y) {
            x = e.to.x;  // the one started last writes last
        }
    }
    return x;
}

bool Tweens::anyRunningOn(const GameObject& target) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.target == &target && !e.dead; });
}

}  // namespace tw
