#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace tw {

// Sends the level events to the primary analytics service.
class Analytics_Manager final : public Component {
public:
    void onLoad() override;
    void Level_Started_Event(std::int32_t mission_id);
    void Level_Completed_Event(std::int32_t mission_id);
    void Level_Failed_Event(std::int32_t mission_id);
    void Endless_level_reached();
};

}  // namespace tw
