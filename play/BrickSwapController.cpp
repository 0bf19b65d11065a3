#include "play/BrickSwapController.h"

#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "play/Brick_Checker.h"

namespace tw {

void BrickSwapController::Swap_Bricks(GameObject* b) {
    bricks_to_swap.clear();
    bricks_to_swap.reserve(BrickList.size());
    brick_to_swap_index = 0;
    if (b == nullptr) {
        return;  // no brick left yet: nothing to trade
    }
    Tweens& tweens = scene().tweens();
    const int mode = scene().store().read(keys::kMissionMode);
    if (mode == kEndlessMode) {
        for (GameObject* brick : BrickList) {
            if (brick != b && brick->activeInHierarchy()) {
                bricks_to_swap.push_back(brick);
            }
        }
        brick_to_swap_index = std::int32_t(bricks_to_swap.size());
        if (bricks_to_swap.empty()) {
            return;
        }
        // count - 1: the last candidate in list order is never drawn.
        const auto k = std::size_t(scene().random().range(0, brick_to_swap_index - 1));
        GameObject* other = bricks_to_swap[k];
        brick1loc = other->position();
        brick2loc = b->position();
        tweens.jump(*other, brick2loc, -1.0f, 1, kJumpSeconds);
        tweens.jump(*b, brick1loc, -2.0f, 1, kJumpSeconds);
    } else if (mode == kMissionModeOn) {
        for (GameObject* brick : BrickList) {
            GameObject* water = brick->child(1);
            if (brick != b && brick->activeInHierarchy() && water != nullptr &&
                water->activeInHierarchy()) {
                bricks_to_swap.push_back(brick);
            }
        }
        brick_to_swap_index = std::int32_t(bricks_to_swap.size());
        brick1loc = b->position();
        if (bricks_to_swap.empty()) {
            brick_Checker->check_brick_for_solid(brick1loc, b);
            return;
        }
        const auto k = std::size_t(scene().random().range(0, brick_to_swap_index));
        GameObject* other = bricks_to_swap[k];
        brick2loc = other->position();
        tweens.jump(*b, brick2loc, -1.0f, 1, kJumpSeconds);
        tweens.jump(*other, brick1loc, -2.0f, 1, kJumpSeconds);
        brick_Checker->check_brick_for_solid(brick2loc, b);
    }
}

}  // namespace tw
