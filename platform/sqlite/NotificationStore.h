#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationService.h"
#include "platform/sqlite/SqliteWriter.h"

namespace tw {

// The game's notifications on disk (notifications.db): the channels and every notification
// scheduled or shown, so that `notify-due` can deliver them while the game is closed and a
// click can tell the game which one opened it. Writes never wait on the file (SqliteWriter).
class NotificationStore {
public:
    using Notification = NotificationService::Notification;
    using Channel = NotificationService::Channel;
    struct Stored {
        std::int32_t id = 0;
        Notification notification;
        bool shown = false;  // delivered to the desktop and not withdrawn since
    };
    struct Contents {
        std::vector<Stored> notifications;  // by fire time, then id
        std::vector<Channel> channels;
    };

    NotificationStore(const std::filesystem::path& file, std::ostream& diag);

    // What the file holds; nothing (with the reason in `error`) when it cannot be read.
    std::optional<Contents> load(std::string& error);
    // Reads `file` without creating it (an absent file holds nothing).
    static std::optional<Contents> read(const std::filesystem::path& file, std::string& error);

    void schedule(std::int32_t id, const Notification& notification);
    void cancel(std::int32_t id);
    void cancelAllScheduled();
    void cancelAllShown();
    void registerChannel(const Channel& channel);
    void markShown(std::int32_t id);
    void retryPending() { writer_.retryPending(); }
    std::size_t pendingCount() const { return writer_.pendingCount(); }

    static const char* importanceName(Channel::Importance importance);

private:
    SqliteWriter writer_;
};

}  // namespace tw
