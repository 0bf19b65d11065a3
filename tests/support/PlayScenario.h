#pragma once

// Small helpers shared by the play-field scenario tests: they drive the real game scene the
// way a player would (placing a pickup in the player's path, letting the autopilot steer) and
// read the row back.

#include <functional>
#include <string_view>

#include "app/Autopilot.h"
#include "platform/Body2D.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UiButton.h"
#include "play/SwappingCollider.h"
#include "play/TestBall.h"
#include "tests/support/GameHarness.h"

namespace tw::test {

inline bool showsSolid(const GameObject& brick) {
    return brick.child(0)->activeSelf() && !brick.child(1)->activeSelf();
}

inline bool showsOneFace(const GameObject& brick) {
    return brick.child(0)->activeSelf() != brick.child(1)->activeSelf();
}

inline int activeBrickCount(const GameSceneParts& parts) {
    int n = 0;
    for (const GameObject* b : parts.bricks) {
        n += b->activeInHierarchy() ? 1 : 0;
    }
    return n;
}

inline int countClip(const SilentAudioOut& audio, std::string_view clip) {
    return static_cast<int>(audio.oneShotCount(clip));
}

inline float upSpeed(GameHarness& game) {
    return game.ball().testball->velocity().y;
}

// The run held before play begins (an introduction page still up): the player bounces on the
// centre brick and nothing else moves, so every berry and power-up is one the test placed.
inline void holdBeforePlay(GameHarness& game) {
    game.frames(1);
    game.ball().moveable = false;
}

// Presses the button with that scene-object name as a finger would: down on its centre in
// one frame, up in the next. False if there is no such button or it is not shown.
inline bool press(GameHarness& game, std::string_view name) {
    GameObject* o = game.scene().findAny(name);
    UiButton* b = o != nullptr ? o->getComponent<UiButton>() : nullptr;
    if (b == nullptr || !o->activeInHierarchy()) {
        return false;
    }
    const Vec2 at = b->canvasRect().center();
    game.touch(at.x, at.y, 0, TouchPhase::Began);
    game.frames(1);
    game.touch(at.x, at.y, 0, TouchPhase::Ended);
    game.frames(1);
    return true;
}

// Shows a pickup where the player is, as if offered in its lane: the next physics step finds
// the two overlapping.
inline void showAtPlayer(GameHarness& game, GameObject& pickup) {
    const Vec3 at = game.parts.player->position();
    pickup.setPosition({at.x, at.y, 0.0f});
    pickup.setActive(true);
}

// Shows a pickup at the player; true once the player has taken it (its contact hides it).
inline bool collect(GameHarness& game, GameObject& pickup, int maxFrames = 4) {
    showAtPlayer(game, pickup);
    return game.runUntil([&] { return !pickup.activeSelf(); }, maxFrames);
}

// Runs frames until the next brick contact (the bounce sound); false if none came.
inline bool nextBrickContact(GameHarness& game, int maxFrames = 200) {
    const int before = countClip(game.audio(), "jump");
    return game.runUntil([&] { return countClip(game.audio(), "jump") > before; }, maxFrames);
}

// The autopilot as the harness's touch source for as long as this lives.
class Pilot {
public:
    explicit Pilot(GameHarness& game) : game_(game) {
        game_.touchSource = [this](Engine& e) {
            if (!paused) {
                pilot_.beforeFrame(e);
            }
        };
    }
    ~Pilot() { game_.touchSource = nullptr; }
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;

    bool paused = false;

private:
    GameHarness& game_;
    Autopilot pilot_;
};

// Hears the player leave the swap trigger, straight after the per-bounce sequence has run on
// the same object, so a check sees the row exactly as that bounce left it.
class SwapExitProbe final : public Component {
public:
    std::function<void()> onBounce;
    void onContactExit(Body2D& other) override {
        if (other.gameObject().tag() == "TestBall" && onBounce) {
            onBounce();
        }
    }
};

// Lets the autopilot play until one run reaches `target` bounces. `atBounce(n)` runs inside
// the exit that completes bounce n; `afterFrame()` after every frame. A lost run reloads the
// scene and the count starts again from 1. False if no run got there.
inline bool playToBounce(GameHarness& game, int target, const std::function<void(int)>& atBounce,
                         const std::function<void()>& afterFrame = {},
                         int maxFrames = 60 * 60 * 4) {
    Pilot pilot(game);
    int load = 0;
    SwapExitProbe* probe = nullptr;
    bool reached = false;
    for (int i = 0; i < maxFrames && !reached; ++i) {
        if (load != game.loads) {
            load = game.loads;
            probe = &game.parts.swapTrigger->addComponent<SwapExitProbe>();
            probe->onBounce = [&game, &atBounce] {
                if (atBounce) {
                    atBounce(game.parts.swappingCollider->brickbounce);
                }
            };
        }
        game.frames(1);
        if (afterFrame) {
            afterFrame();
        }
        reached = game.loads == load && game.parts.swappingCollider->brickbounce >= target;
    }
    // The probe stays in the scene; it must not call back into this frame once we return.
    if (game.loads == load && probe != nullptr) {
        probe->onBounce = nullptr;
    }
    return reached;
}

}  // namespace tw::test
