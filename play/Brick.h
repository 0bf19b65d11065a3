#pragma once

#include "platform/Component.h"

namespace tw {

class GameObject;

// One brick of the row: switches between its solid face (child 0) and water face (child 1).
class Brick final : public Component {
public:
    void onStart() override;

    void ChangeBrick();
    void RandomBrick();
    void Bonus_Round_Brick();
    void Disable_Brick();

    GameObject* bricks = nullptr;  // the brick's own object, whose two children are the faces

private:
    void showSolid(bool solid);
};

}  // namespace tw
