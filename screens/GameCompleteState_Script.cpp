/*
 * Hides the objects of the play field when a run ends and restores some of them for a continue.
 * GUIHandler calls Kill_Assets on each ending, then Continue_pressed with the brick count it saved
 * if the player goes on. Pickups and the magnet stay hidden.
 */
#include "screens/GameCompleteState_Script.h"

#include <algorithm>

#include "pickups/Owl1.h"
#include "pickups/Owl2.h"
#include "platform/GameObject.h"
#include "play/Brick.h"
#include "services/Sound_Manager.h"

namespace tw {

namespace {
void hide(GameObject* o) {
    if (o != nullptr) {
        o->setActive(false);
    }
}
void show(GameObject* o) {
    if (o != nullptr) {
        o->setActive(true);
    }
}
}  // namespace

void GameCompleteState_Script::Kill_Assets() {
    sound_manager->Stop_OwlSpawn_audio();
    hide(Character_magnet);
    hide(Bubble);
    for (GameObject* brick : bricklist) {
        hide(brick);
    }
    for (GameObject* o :
         {coinbox1, coinbox2, coincase, BonusPack, Coinmagnet, BubblePower, SlowmotionPower,
          Alphabet, owl1, owl2, owl_attack_sig1, owl_attack_sig2, new_record}) {
        hide(o);
    }
}

void GameCompleteState_Script::Continue_pressed(std::int32_t Active_Bricks_At_Death) {
    show(coinbox1);
    show(coinbox2);
    show(coincase);
    // Clamped to the list: -1 gives 0, and 12 with 8 bricks gives 8. Bricks come back from the
    // front of the list, and those entries must not be null.
    const std::size_t count =
        std::min<std::size_t>(std::size_t(std::max(Active_Bricks_At_Death, 0)), bricklist.size());
    for (std::size_t i = 0; i < count; ++i) {
        show(bricklist[i]);
        if (Brick* brick = bricklist[i]->getComponent<Brick>()) {
            brick->Bonus_Round_Brick();
        }
    }
    // An owl is reset only if it had spawned.
    if (owl1_Script != nullptr && owl1_Script->Owl1Spawned) {
        owl1_Script->replaysettings();
    }
    if (owl2_Script != nullptr && owl2_Script->Owl2Spawned) {
        owl2_Script->replaysettings();
    }
}

}  // namespace tw
