#include "app/Autopilot.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "play/TestBall.h"

namespace tw {

namespace {
// How dangerous a lane is because of the owls: a warning marks the lane of a coming dive, an
// owl low over the row is diving, and an owl hovering above a lane may dive there next.
int owlDanger(Scene& scene, int lane) {
    int danger = 0;
    for (const char* name : {"AttackSignal1", "AttackSignal2"}) {
        const GameObject* signal = scene.find(name);
        if (signal != nullptr && std::lround(signal->position().x) + 4 == lane) {
            danger += 20;
        }
    }
    for (const char* name : {"Owl1", "Owl2"}) {
        const GameObject* owl = scene.find(name);
        if (owl == nullptr) {
            continue;
        }
        const float dx = std::fabs(owl->position().x - float(lane - 4));
        if (dx < 0.9f) {
            danger += owl->position().y < 4.0f ? 40 : 3;
        }
    }
    return danger;
}
}  // namespace

void Autopilot::beforeFrame(Engine& engine) {
    Scene* scene = engine.scene();
    if (scene == nullptr) {
        return;
    }
    const TestBall* ball = TestBall::find(*scene);
    if (ball == nullptr || !ball->moveable) {
        return;
    }
    // Solid bricks by lane, where they stand now (a swap in flight counts where it is).
    int best = -1;
    int bestCost = 1000;
    for (int i = 1; i <= 9; ++i) {
        const GameObject* brick = scene->find("Brick" + std::to_string(i));
        if (brick == nullptr) {
            continue;
        }
        const GameObject* solid = brick->child(0);
        if (solid == nullptr || !solid->activeInHierarchy()) {
            continue;
        }
        const int lane = int(std::lround(brick->position().x)) + 4;
        if (lane < ball->leftLane || lane > ball->RightLane) {
            continue;
        }
        const int cost = std::abs(lane - ball->m_CurrentLane) * 2 + owlDanger(*scene, lane);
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
