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
bool warned(Scene& scene, int lane) {
    for (const char* name : {"AttackSignal1", "AttackSignal2"}) {
        const GameObject* signal = scene.find(name);
        if (signal != nullptr && std::lround(signal->position().x) + 4 == lane) {
            return true;
        }
    }
    return false;
}
}  // namespace

void Autopilot::beforeFrame(Engine& engine) {
    Scene* scene = engine.scene();
    if (scene == nullptr) {
        return;
    }
    const GameObject* player = scene->find("TestBall");
    const TestBall* ball = player != nullptr ? player->getComponent<TestBall>() : nullptr;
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
        const int cost = std::abs(lane - ball->m_CurrentLane) * 2 + (warned(*scene, lane) ? 7 : 0);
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
