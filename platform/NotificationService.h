#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tw {

// The local-notification service as the game sees it: channels, notifications scheduled for a
// time, withdrawn all at once or one by one, and the notification that opened the app.
class NotificationService {
public:
    using Clock = std::chrono::system_clock;

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        enum class Importance { Low, Default, High } importance = Importance::Default;
    };
    struct Notification {
        std::string title;
        std::string text;
        std::string smallIcon;
        std::string largeIcon;
        Clock::time_point fireTime;
        std::string channel;
    };
    struct Opened {
        std::int32_t id = 0;
        std::string text;
    };

    virtual ~NotificationService() = default;
    virtual void cancelAllShown() = 0;
    virtual void cancelAllScheduled() = 0;
    virtual void registerChannel(const Channel& channel) = 0;
    // Returns the notification's identifier (never 0).
    virtual std::int32_t schedule(const Notification& notification) = 0;
    // Withdraws it whether still scheduled or already shown.
    virtual void cancel(std::int32_t id) = 0;
    virtual std::optional<Opened> openedWith() const = 0;
};

}  // namespace tw
