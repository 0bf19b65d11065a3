#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationService.h"

namespace tw {

class Time;
class Trace;

// The desktop's local-notification service while the game runs: the channels and the pending
// notifications, traced as they change. Delivering them while the game is closed is the job of
// the durable schedule that builds on this.
class LocalNotifications final : public NotificationService {
public:
    LocalNotifications(const Time& time, Trace& trace) : time_(time), trace_(trace) {}

    void cancelAllShown() override;
    void cancelAllScheduled() override;
    void registerChannel(const Channel& channel) override;
    std::int32_t schedule(const Notification& notification) override;
    void cancel(std::int32_t id) override;
    std::optional<Opened> openedWith() const override { return opened_; }

    // The app was started from this notification (the command line says so).
    void setOpenedWith(Opened opened) { opened_ = std::move(opened); }
    const std::map<std::int32_t, Notification>& pending() const { return pending_; }
    const std::vector<Channel>& channels() const { return channels_; }

private:
    void traceLine(const char* what, std::int32_t id, const Notification* n) const;

    const Time& time_;
    Trace& trace_;
    std::vector<Channel> channels_;
    std::map<std::int32_t, Notification> pending_;
    std::int32_t nextId_ = 1;
    std::optional<Opened> opened_;
};

}  // namespace tw
