#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tw {

// Schedules the reminders that invite the player back: three re-engagement reminders one,
// three and seven days after the game scene last started, and a mission-failed reminder two
// hours after a run began, withdrawn when the mission is won.
class Notification_Manager final : public Component {
public:
    static constexpr const char* kTitle = "Tumblewick";
    static constexpr const char* kSmallIcon = "small_icon";
    static constexpr const char* kLargeIcon = "large_icon";
    static constexpr const char* kChannel = "Notify_ID";
    static constexpr const char* kMissionChannel = "Mission_Notify_ID";

    // Clears every notification of the game, registers the channels and schedules the
    // re-engagement reminders from now.
    void onStart() override;
    void Set_Default_Notifications();
    void Set_Mission_Failed_Notification(std::int32_t current_level);
    // Withdraws the last mission-failed reminder, scheduled or already shown.
    void Cancel_Mission_Failed_Notification();

    std::int32_t mission_failed_notification_id = 0;  // 0 until one is scheduled
    std::vector<std::string> Notification1{"Continue your streak! Tap to play now!"};
    std::vector<std::string> Notification3{
        "It\u2019s been a while since you last played. Tap to play now!"};
    std::vector<std::string> Notification7{
        "We haven\u2019t seen you in a long time! Come back and play now!"};

private:
    std::int32_t send(const std::string& text, std::chrono::system_clock::duration after,
                      const char* channel);
};

}  // namespace tw
