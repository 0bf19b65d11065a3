#include "app/Autopilot.h"

#include "app/PlayOnButtons.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "play/TestBall.h"

namespace tw {

namespace {

// Besides the buttons that play on, the menu's play button: the current level, or endless
// play once every mission is won (`--level endless` starts there).
constexpr const char* kMenuEntry = "Tap_To_Play_Button";

bool shown(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

}  // namespace

void Autopilot::look(Scene& scene) {
    view_ = View{};
    if (GameObject* player = scene.findAny("TestBall")) {
        view_.ball = player->getComponent<TestBall>();
    }
    for (int i = 0; i < 9; ++i) {
        view_.bricks[std::size_t(i)] = scene.findAny("Brick" + std::to_string(i + 1));
    }
    view_.signals = {scene.findAny("AttackSignal1"), scene.findAny("AttackSignal2")};
    view_.owls = {scene.findAny("Owl1"), scene.findAny("Owl2")};
    auto take = [&](const char* name) {
        if (GameObject* o = scene.findAny(name)) {
            if (UiButton* b = o->getComponent<UiButton>()) {
                view_.toPress.push_back(b);
            }
        }
    };
    take(kMenuEntry);
    for (const char* name : kPlayOnButtons) {
        take(name);
    }
}

// How dangerous a lane is because of the owls: a warning marks the lane of a coming dive, an
// owl low over the row is diving, and an owl hovering above a lane may dive there next.
int Autopilot::owlDanger(int lane) const {
    int danger = 0;
    for (const GameObject* signal : view_.signals) {
        if (shown(signal) && std::lround(signal->position().x) + 4 == lane) {
            danger += 20;
        }
    }
    for (const GameObject* owl : view_.owls) {
        if (!shown(owl)) {
            continue;
        }
        const float dx = std::fabs(owl->position().x - float(lane - 4));
        if (dx < 0.9f) {
            danger += owl->position().y < 4.0f ? 40 : 3;
        }
    }
    return danger;
}

// A press is a finger down on the button's centre and up again in the next frame.
bool Autopilot::pressButton(Engine& engine) {
    Input& input = engine.input();
    if (holdingClose_) {
        input.inject({0, TouchPhase::Ended, engine.ads().closeRect().center()});
        holdingClose_ = false;
        return true;
    }
    if (holding_ != nullptr) {
        input.inject({0, TouchPhase::Ended, holding_->canvasRect().center()});
        holding_ = nullptr;
        return true;
    }
    // A full-screen ad is closed as soon as it lets itself be closed.
    if (engine.ads().closeAwake()) {
        input.inject({0, TouchPhase::Began, engine.ads().closeRect().center()});
        holdingClose_ = true;
        ++presses_;
        return true;
    }
    // A person takes a moment to see a button that has just come up.
    UiButton* ready = nullptr;
    for (UiButton* b : view_.toPress) {
        if (b->responsive && shown(&b->gameObject())) {
            ready = b;
            break;
        }
    }
    if (ready != waiting_) {
        waiting_ = ready;
        waitedFrames_ = 0;
    }
    if (ready == nullptr || ++waitedFrames_ < kReactionFrames) {
        return false;
    }
    input.inject({0, TouchPhase::Began, ready->canvasRect().center()});
    holding_ = ready;
    waiting_ = nullptr;
    ++presses_;
    return true;
}

void Autopilot::beforeFrame(Engine& engine) {
    Scene* scene = engine.scene();
    if (scene == nullptr) {
        return;
    }
    if (view_.load != engine.sceneLoads()) {
        look(*scene);
        view_.load = engine.sceneLoads();
        holding_ = nullptr;
        waiting_ = nullptr;
    }
    if (pressButton(engine)) {
        return;
    }
    const TestBall* ball = view_.ball;
    if (ball == nullptr || !ball->moveable || !shown(&ball->gameObject())) {
        return;
    }
    // Solid bricks by lane, where they stand now (a swap in flight counts where it is).
    int best = -1;
    int bestCost = 1000;
    for (const GameObject* brick : view_.bricks) {
        if (!shown(brick)) {
            continue;
        }
        const GameObject* solid = brick->child(0);
        if (!shown(solid)) {
            continue;
        }
        const int lane = int(std::lround(brick->position().x)) + 4;
        if (lane < ball->leftLane || lane > ball->RightLane) {
            continue;
        }
        const int cost = std::abs(lane - ball->m_CurrentLane) * 2 + owlDanger(lane);
        if (cost < bestCost) {
            bestCost = cost;
            best = lane;
        }
    }
    if (best < 0 || best == ball->m_CurrentLane) {
        return;
    }
    const Input& input = engine.input();
    const float x = best < ball->m_CurrentLane ? float(input.screenWidth()) * 0.25f
                                               : float(input.screenWidth()) * 0.75f;
    engine.input().inject({0, TouchPhase::Began, {x, float(input.screenHeight()) * 0.5f}});
    ++taps_;
}

}  // namespace tw
