#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class Coin;
class GameObject;

// Owns the three fixed sets of berries and lays out, once per bounce, which are shown where.
class CoinHandler final : public Component {
public:
    void onStart() override;

    void GenerateCoins();
    void GenerateCoins_Mission(Vec3 brick_position);
    void bonusround();
    void CoinDestroy();

    std::vector<GameObject*> CoinList;           // 36 bonus-round berries, two rows of 18
    Coin* coin_script = nullptr;                 // its pull flag is cleared at every layout
    std::vector<GameObject*> coins_in_coinbox;   // first column
    std::vector<GameObject*> coins_in_coinbox2;  // second column, at least as many
    std::int32_t leftLane = 3;
    std::int32_t RightLane = 5;

private:
    void hideAll();
    void placeFirstBox(float x);
    void placeTwoColumns();
};

}  // namespace tw
