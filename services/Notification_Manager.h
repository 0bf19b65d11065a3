#pragma once

#include <cstdint>
#include <optional>

#include "platform/Component.h"

namespace tw {

// Schedules the reminders that invite the player back. The notification service comes
// later; until then the pending mission-failed reminder is only kept here.
class Notification_Manager final : public Component {
public:
    void Set_Mission_Failed_Notification(std::int32_t level) { missionFailedReminder = level; }
    void Cancel_Mission_Failed_Notification() { missionFailedReminder.reset(); }
    std::optional<std::int32_t> missionFailedReminder;
};

}  // namespace tw
