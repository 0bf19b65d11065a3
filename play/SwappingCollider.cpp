#include "play/SwappingCollider.h"

#include <nlohmann/json.hpp>

#include "missions/Alphabet_Spawner.h"
#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "pickups/PowerUpSchedule.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "play/BrickSpawnController.h"
#include "play/GameManager.h"
#include "play/TestBall.h"

namespace tw {

void SwappingCollider::onStart() {
    brickbounce = 0;
    mission_name = jsondatacontroller->mission_name;
}

void SwappingCollider::onContactExit(Body2D& other) {
    if (other.gameObject().tag() != "TestBall") {
        return;
    }
    ++brickbounce;
    if (scene().store().read(keys::kMissionMode) == kMissionModeOn) {
        brickspawncontroller->Spawn_Bricks_For_Mission(brickbounce);
        if (mission_name == "Collect Alphabets" && brickbounce % 4 == 0) {
            alphabet_Spawner->Spawn_Alphabet();
        }
    } else {
        brickspawncontroller->Spawn_Bricks(brickbounce);
    }
    coinmagnetcontroller->CoinMagnetFunction(brickbounce);
    bonuscontroller->bonusfunction(brickbounce);
    slowmotioncontroller->slowmotionfunction(brickbounce);
    guardbubblecontroller->guardpowerfunction(brickbounce);
    testballscript->SpwanBricks(brickbounce);
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr || !ball->bonusactive) {
        owl1script->changeowl1lane();
        owl2script->changeowl2lane();
    }
    gamemanager->managecameraandbackground(brickbounce);
    gamemanager->manageowls(brickbounce);
    traceBounce();
}

void SwappingCollider::traceBounce() const {
    Trace& trace = scene().trace();
    if (!trace.enabled()) {
        return;
    }
    trace.line(
        jsonText(nlohmann::json{{"event", "bounce"},
                                {"frame", scene().time().frameCount()},
                                {"bounce", brickbounce},
                                {"lanes", {testballscript->leftLane, testballscript->RightLane}},
                                {"active_bricks", countShown(testballscript->BrickList)},
                                {"score", testballscript->Score},
                                {"camera_size", gamemanager->cameraSize()}}));
}

}  // namespace tw
