#include "platform/TaskScheduler.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace tw {

void TaskScheduler::arm(Entry& entry) {
    auto& p = entry.task.promise();
    entry.real = p.pendingReal;
    entry.until = (entry.real ? time_.realTime() : time_.gameTime()) + p.pendingSeconds;
}

void TaskScheduler::start(const GameObject* owner, Task task) {
    // A task whose owner is hidden (it may have hidden its own object before its first wait)
    // ends here, as it would have had the owner been hidden a moment later.
    if (task.done() || (owner != nullptr && !owner->activeInHierarchy())) {
        return;
    }
    Entry entry{owner, std::move(task)};
    arm(entry);
    entries_.push_back(std::move(entry));
}

void TaskScheduler::step() {
    // Index loop: a resumed task may start new tasks, which wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || e.task.done()) {
            continue;
        }
        const double now = e.real ? time_.realTime() : time_.gameTime();
        if (now + 1e-9 < e.until) {
            continue;
        }
        resuming_ = i;
        entries_[i].task.resume();
        resuming_ = SIZE_MAX;
        if (!entries_[i].cancelled && !entries_[i].task.done()) {
            arm(entries_[i]);
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || e.task.done(); });
}

void TaskScheduler::cancelOwnedBy(const GameObject* owner) {
    // The coroutine is destroyed now, except the one currently running (it may be the one
    // deactivating its own object); that one is dropped when it returns to the scheduler.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.owner != owner) {
            continue;
        }
        e.cancelled = true;
        if (i != resuming_) {
            e.task = Task{};
        }
    }
}

}  // namespace tw
