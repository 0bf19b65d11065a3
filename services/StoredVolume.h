#pragma once

#include "platform/Component.h"

namespace tw {

// Puts the stored sound setting ("Volume": 0 on, 1 muted, anything else leaves the mixer as it
// is) on the mixer when the game scene starts, so a game started straight into play
// (`--level`, a replay) is as quiet as the menu's switch left it.
class StoredVolume final : public Component {
public:
    static constexpr float kMutedDb = -80.0f;  // the mixer's "Game_Volume" when muted
    static constexpr float kFullDb = 0.0f;

    void onStart() override;
};

}  // namespace tw
