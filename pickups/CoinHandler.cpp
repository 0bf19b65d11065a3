#include "pickups/CoinHandler.h"

#include "missions/StoredKeys.h"
#include "pickups/Coin.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "play/TestBall.h"

namespace tw {

namespace {
void showRange(const std::vector<GameObject*>& list, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last && i < list.size(); ++i) {
        list[i]->setActive(true);
    }
}
void hide(const std::vector<GameObject*>& berries) {
    for (GameObject* berry : berries) {
        berry->setActive(false);
    }
}
}  // namespace

void CoinHandler::onStart() {
    hide(CoinList);
    hide(coins_in_coinbox);
    hide(coins_in_coinbox2);
}

void CoinHandler::hideAll() {
    if (coin_script != nullptr) {
        coin_script->flytoball = false;
    }
    hide(CoinList);
    hide(coins_in_coinbox);
    hide(coins_in_coinbox2);
}

void CoinHandler::placeFirstBox(float x) {
    for (GameObject* berry : coins_in_coinbox) {
        berry->setPosition({x, berry->position().y, 0.0f});
        berry->setActive(true);
    }
}

void CoinHandler::placeTwoColumns() {
    const float x = float(scene().random().rangeInclusive(-4, 3));
    for (std::size_t i = 0; i < coins_in_coinbox.size(); ++i) {
        GameObject* first = coins_in_coinbox[i];
        first->setPosition({x, first->position().y, 0.0f});
        if (i < coins_in_coinbox2.size()) {
            GameObject* second = coins_in_coinbox2[i];
            second->setPosition({x + 1.0f, second->position().y, 0.0f});
            second->setActive(true);
        }
        first->setActive(true);
    }
}

void CoinHandler::GenerateCoins() {
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr) {
        return;
    }
    leftLane = ball->leftLane;
    RightLane = ball->RightLane;
    hideAll();
    if (scene().store().read(keys::kMissionMode) != kEndlessMode) {
        return;
    }
    if (leftLane >= 1 && leftLane <= 3) {
        const int reach = 4 - leftLane;
        placeFirstBox(float(scene().random().rangeInclusive(-reach, reach)));
    } else if (leftLane == 0) {
        placeTwoColumns();
    }
}

void CoinHandler::GenerateCoins_Mission(Vec3 brick_position) {
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr) {
        return;
    }
    leftLane = ball->leftLane;
    hideAll();
    placeFirstBox(brick_position.x);
    if (leftLane == 0) {
        placeTwoColumns();
    }
}

void CoinHandler::bonusround() {
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr) {
        return;
    }
    leftLane = ball->leftLane;
    hide(coins_in_coinbox);
    hide(coins_in_coinbox2);
    if (leftLane == 0) {
        showRange(CoinList, 0, CoinList.size() - 1);
    } else if (leftLane == 1) {
        showRange(CoinList, 2, 15);
        showRange(CoinList, 20, 33);
    } else if (leftLane == 2) {
        showRange(CoinList, 4, 13);
        showRange(CoinList, 22, 31);
    }
}

void CoinHandler::CoinDestroy() {
    hideAll();
}

}  // namespace tw
