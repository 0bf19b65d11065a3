#pragma once

#include "platform/Component.h"

namespace tw {

class TextLabel;

// The menu's buttons. For now the menu offers play: it stores the mode the game scene plays
// and loads it; the level label says which level that is. Until the missions are in the
// catalogue, endless play has a button of its own.
class MenuButtonsScript final : public Component {
public:
    void onStart() override;
    void Tap_To_Play_Button();
    void playEndless();

    TextLabel* level_text = nullptr;
    TextLabel* high_score_text = nullptr;
};

}  // namespace tw
