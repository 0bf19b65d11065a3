#include "platform/local/LocalNotifications.h"

#include <algorithm>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/sqlite/EventQueue.h"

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
        line["fire_time"] = EventQueue::localTimeText(n->fireTime);
        line["fires_in_s"] =
            std::chrono::duration_cast<std::chrono::seconds>(n->fireTime - time_.now()).count();
    }
    trace_.line(jsonText(line));
}

void LocalNotifications::open(const std::filesystem::path& file) {
    store_ = std::make_unique<NotificationStore>(file, diag_);
    std::string error;
    const auto contents = store_->load(error);
    if (!contents) {
        diag_ << "notifications: " << error << "; the schedule is kept in memory and retried\n";
        return;
    }
    for (const NotificationStore::Stored& s : contents->notifications) {
        (s.shown ? shown_ : pending_)[s.id] = s.notification;
        nextId_ =
            std::max(nextId_, s.id == std::numeric_limits<std::int32_t>::max() ? 1 : s.id + 1);
    }
    channels_ = contents->channels;
}

void LocalNotifications::retryPending() {
    if (store_ != nullptr) {
        store_->retryPending();
    }
}

void LocalNotifications::cancelAllShown() {
    shown_.clear();
    if (store_ != nullptr) {
        store_->cancelAllShown();
    }
    traceLine("cancel all shown", 0, nullptr);
}

void LocalNotifications::cancelAllScheduled() {
    pending_.clear();
    if (store_ != nullptr) {
        store_->cancelAllScheduled();
    }
    traceLine("cancel all scheduled", 0, nullptr);
}

void LocalNotifications::registerChannel(const Channel& channel) {
    const auto same = [&](const Channel& c) { return c.id == channel.id; };
    std::erase_if(channels_, same);
    channels_.push_back(channel);
    if (store_ != nullptr) {
        store_->registerChannel(channel);
    }
}

std::int32_t LocalNotifications::schedule(const Notification& notification) {
    // Identifiers go on from the highest the schedule has held, so a shown notification of an
    // earlier run keeps its own.
    const std::int32_t id = nextId_;
    nextId_ = id == std::numeric_limits<std::int32_t>::max() ? 1 : id + 1;
    pending_[id] = notification;
    shown_.erase(id);
    if (store_ != nullptr) {
        store_->schedule(id, notification);
    }
    traceLine("scheduled", id, &notification);
    return id;
}

void LocalNotifications::cancel(std::int32_t id) {
    auto node = pending_.extract(id);
    if (node.empty()) {
        node = shown_.extract(id);
    }
    if (node.empty()) {
        return;
    }
    if (store_ != nullptr) {
        store_->cancel(id);
    }
    traceLine("cancelled", id, &node.mapped());
}

bool LocalNotifications::openedFrom(std::int32_t id) {
    for (const auto* known : {&shown_, &pending_}) {
        if (const auto it = known->find(id); it != known->end()) {
            opened_ = Opened{id, it->second.text};
            return true;
        }
    }
    diag_ << "tumblewick: --opened-from-notification " << id
          << ": no such notification is kept (it may have been withdrawn); starting as usual\n";
    return false;
}

}  // namespace tw
