#include "play/BrickSpawnController.h"

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "play/TestBall.h"

namespace tw {

namespace {
// The player is drawn a little smaller once the row is seven bricks wide.
constexpr Vec3 kWideRowPlayerScale{0.24f, 0.23f, 1.27f};
}  // namespace

void BrickSpawnController::addPair(GameObject* a, GameObject* b) {
    a->setActive(true);
    b->setActive(true);
}

void BrickSpawnController::shrinkPlayer() {
    testball->setLocalScale(kWideRowPlayerScale);
}

void BrickSpawnController::onStart() {
    for (GameObject* b : {Brick1, Brick2, Brick3}) {
        b->setActive(true);
    }
    for (GameObject* b : {Brick4, Brick5, Brick6, Brick7, Brick8, Brick9}) {
        b->setActive(false);
    }
    brick_start_count = jsondatacontroller->brick_start_count;
    brick_end_count = jsondatacontroller->brick_end_count;
    if (scene().store().read(keys::kMissionMode) != kMissionModeOn) {
        return;
    }
    if (brick_start_count >= 5 && brick_start_count <= 9 && brick_start_count % 2 == 1) {
        addPair(Brick4, Brick5);
    }
    if (brick_start_count == 7 || brick_start_count == 9) {
        addPair(Brick6, Brick7);
    }
    if (brick_start_count == 9) {
        addPair(Brick8, Brick9);
    }
}

void BrickSpawnController::Spawn_Bricks(std::int32_t n) {
    if (n == 10) {
        addPair(Brick4, Brick5);
    } else if (n == 20) {
        shrinkPlayer();
        addPair(Brick6, Brick7);
    } else if (n == 26) {
        addPair(Brick8, Brick9);
    }
}

void BrickSpawnController::Spawn_Bricks_For_Mission(std::int32_t n) {
    const auto* player = testball->getComponent<TestBall>();
    if (brick_end_count == player->Active_Bricks_Ingame) {
        return;
    }
    if (brick_start_count == 3) {
        Spawn_Bricks(n);
    } else if (brick_start_count == 5) {
        if (n == 10) {
            shrinkPlayer();
            addPair(Brick6, Brick7);
        } else if (n == 16) {
            addPair(Brick8, Brick9);
        }
    } else if (brick_start_count == 7 && n == 10) {
        addPair(Brick8, Brick9);
    }
}

}  // namespace tw
