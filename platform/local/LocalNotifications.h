#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationService.h"
#include "platform/sqlite/NotificationStore.h"

namespace tw {

class Time;
class Trace;

// The desktop's local-notification service while the game runs: the channels, the pending
// notifications and the shown ones, traced as they change. Once opened on a file the schedule
// is also kept there, for `notify-due` to deliver while the game is closed.
class LocalNotifications final : public NotificationService {
public:
    LocalNotifications(const Time& time, Trace& trace, std::ostream& diag)
        : time_(time), trace_(trace), diag_(diag) {}

    // Keeps the schedule in `file` from now on, starting from what it holds.
    void open(const std::filesystem::path& file);
    void retryPending();

    void cancelAllShown() override;
    void cancelAllScheduled() override;
    void registerChannel(const Channel& channel) override;
    std::int32_t schedule(const Notification& notification) override;
    void cancel(std::int32_t id) override;
    std::optional<Opened> openedWith() const override { return opened_; }

    // The app was started from this notification (the command line says so).
    void setOpenedWith(Opened opened) { opened_ = std::move(opened); }
    // The same, by identifier: false (with a message on diag) for one the schedule does not
    // know.
    bool openedFrom(std::int32_t id);
    const std::map<std::int32_t, Notification>& pending() const { return pending_; }
    const std::map<std::int32_t, Notification>& shown() const { return shown_; }
    const std::vector<Channel>& channels() const { return channels_; }

private:
    void traceLine(const char* what, std::int32_t id, const Notification* n) const;

    const Time& time_;
    Trace& trace_;
    std::ostream& diag_;
    std::unique_ptr<NotificationStore> store_;
    std::vector<Channel> channels_;
    std::map<std::int32_t, Notification> pending_;
    std::map<std::int32_t, Notification> shown_;
    std::int32_t nextId_ = 1;

public:
    // The identifier the next notification gets; a replay starts where its run started.
    std::int32_t nextId() const { return nextId_; }
    void startIdsAt(std::int32_t id) { nextId_ = id; }
    std::optional<Opened> opened_;
};

}  // namespace tw
