#include "platform/LocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {

void LocalNotifications::traceLine(const char* what, std::int32_t id, const Notification* n) const {
    if (!trace_.enabled()) {
        return;
    }
    nlohmann::json line{{"event", "notification"}, {"frame", time_.frameCount()}, {"what", what}};
    if (id != 0) {
        line["id"] = id;
    }
    if (n != nullptr) {
        line["text"] = n->text;
        line["channel"] = n->channel;
        line["fires_in_s"] =
            std::chrono::duration_cast<std::chrono::seconds>(n->fireTime - time_.now()).count();
    }
    trace_.line(line.dump());
}

// Nothing is shown while the game itself runs: only the pending ones can be withdrawn here.
void LocalNotifications::cancelAllShown() {
    traceLine("cancel all shown", 0, nullptr);
}

void LocalNotifications::cancelAllScheduled() {
    pending_.clear();
    traceLine("cancel all scheduled", 0, nullptr);
}

void LocalNotifications::registerChannel(const Channel& channel) {
    const auto same = [&](const Channel& c) { return c.id == channel.id; };
    std::erase_if(channels_, same);
    channels_.push_back(channel);
}

std::int32_t LocalNotifications::schedule(const Notification& notification) {
    const std::int32_t id = nextId_++;
    pending_.emplace(id, notification);
    traceLine("scheduled", id, &notification);
    return id;
}

void LocalNotifications::cancel(std::int32_t id) {
    if (pending_.erase(id) > 0) {
        traceLine("cancelled", id, nullptr);
    }
}

}  // namespace tw
