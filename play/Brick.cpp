#include "play/Brick.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace tw {

void Brick::showSolid(bool solid) {
    if (GameObject* face = bricks->child(0)) {
        face->setActive(solid);
    }
    if (GameObject* face = bricks->child(1)) {
        face->setActive(!solid);
    }
}

void Brick::onStart() {
    showSolid(true);
}
void Brick::ChangeBrick() {
    showSolid(false);
}
void Brick::Bonus_Round_Brick() {
    showSolid(true);
}
void Brick::Disable_Brick() {
    bricks->setActive(false);
}

void Brick::RandomBrick() {
    // Solid one time in four.
    showSolid(scene().random().rangeInclusive(0, 3) == 1);
}

}  // namespace tw
