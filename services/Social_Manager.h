#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace tw {

// Sends the level results to the social-network analytics service, initialising it the
// first time any scene asks.
class Social_Manager final : public Component {
public:
    void onLoad() override;
    void InitCallback();
    void OnHideGame(bool isGameShown);
    void Level_Completed_Event(std::int32_t mission_id);
    void Level_Failed_Event(std::int32_t mission_id);
};

}  // namespace tw
