#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Vec.h"

namespace tw {

class GameObject;

enum class Ease { Linear, OutQuad, InOutSine };

// Every animated move of the game eases the same way unless it says otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float applyEase(Ease ease, float t);

// Animated moves and jumps of scene objects over a duration in game time. Moves act on the
// object's local position and only on the axes they name, so a move of x and a physics-driven
// y do not fight. A new move on an object does not stop one already running; when both move
// the same axis, the one started last writes last.
class Tweens {
public:
    using Id = std::uint32_t;

    Id moveX(GameObject& target, float x, float duration, Ease ease = kDefaultEase);
    Id moveY(GameObject& target, float y, float duration, Ease ease = kDefaultEase);
    Id move(GameObject& target, Vec3 to, float duration, Ease ease = kDefaultEase);
    // Moves to `to` along arcs of `height` (negative dips below the straight line), `jumps`
    // times, the whole in `duration`.
    Id jump(GameObject& target, Vec3 to, float height, int jumps, float duration,
            Ease ease = kDefaultEase);

    void step(float dt);
    void kill(Id id);
    void killAllOf(const GameObject& target);
    bool running(Id id) const;
    bool anyRunningOn(const GameObject& target) const;
    // Where the moves running on `target` will leave its x, if any of them moves x.
    std::optional<float> xDestination(const GameObject& target) const;

private:
    enum class Kind { X, Y, XYZ, Jump };
    struct Entry {
        Id id = 0;
        GameObject* target = nullptr;
        Kind kind = Kind::XYZ;
        Vec3 from;
        Vec3 to;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float height = 0.0f;
        int jumps = 1;
        Ease ease = kDefaultEase;
        bool dead = false;
    };
    Id add(Entry entry);
    static void apply(const Entry& e, float t);

    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace tw
