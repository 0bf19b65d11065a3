#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace tw {

// Sends the level events. The analytics services come later; until then the events of this
// scene are only kept here, so a run can be checked.
class Analytics_Manager final : public Component {
public:
    void Level_Started_Event(std::int32_t mission_id) { levelsStarted.push_back(mission_id); }
    std::vector<std::int32_t> levelsStarted;
};

}  // namespace tw
