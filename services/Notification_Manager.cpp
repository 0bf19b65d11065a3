#include "services/Notification_Manager.h"

#include "platform/NotificationService.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "shared/Levels.h"

namespace tw {

namespace {

using std::chrono::hours;

NotificationService::Channel channel(const char* id) {
    return {id, "Notification Channel", "Generic notifications",
            NotificationService::Channel::Importance::High};
}

// A list that lost its text in the editor sends an empty reminder rather than none.
std::string first(const std::vector<std::string>& texts) {
    return texts.empty() ? std::string() : texts.front();
}

}  // namespace

void Notification_Manager::onStart() {
    NotificationService& service = scene().notifications();
    service.cancelAllShown();
    service.cancelAllScheduled();
    service.registerChannel(channel(kChannel));
    service.registerChannel(channel(kMissionChannel));
    Set_Default_Notifications();
}

std::int32_t Notification_Manager::send(const std::string& text,
                                        std::chrono::system_clock::duration after,
                                        const char* channelId) {
    // Each fire time is taken from the clock as it is scheduled.
    return scene().notifications().schedule(
        {kTitle, text, kSmallIcon, kLargeIcon, scene().time().now() + after, channelId});
}

void Notification_Manager::Set_Default_Notifications() {
    send(first(Notification1), hours(24), kChannel);
    send(first(Notification3), hours(24 * 3), kChannel);
    send(first(Notification7), hours(24 * 7), kChannel);
}

void Notification_Manager::Set_Mission_Failed_Notification(std::int32_t current_level) {
    const std::string text =
        current_level <= kMissionCount  // past the last mission the reminder is about the best
            ? "Don't give up yet! Tap to try level " + std::to_string(current_level) + " again!"
            : std::string("Don't give up yet! Tap to beat the HighScore ");
    mission_failed_notification_id = send(text, hours(2), kMissionChannel);
}

void Notification_Manager::Cancel_Mission_Failed_Notification() {
    scene().notifications().cancel(mission_failed_notification_id);
}

}  // namespace tw
