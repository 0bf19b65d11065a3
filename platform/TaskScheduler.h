#pragma once

#include <cstdint>
#include <vector>

#include "platform/Task.h"

namespace tw {

class GameObject;
class Time;

// Steps the timed tasks of a scene once per frame. A task belongs to an object and ends when
// that object is deactivated or destroyed; a later reactivation does not restart it.
class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : time_(time) {}

    // Takes a task that has already run up to its first wait (or to its end).
    void start(const GameObject* owner, Task task);
    void step();
    void cancelOwnedBy(const GameObject* owner);
    std::size_t running() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        const GameObject* owner = nullptr;
        Task task;
        double until = 0.0;
        bool real = false;
        bool cancelled = false;
    };
    void arm(Entry& entry);

    const Time& time_;
    std::vector<Entry> entries_;
    std::size_t resuming_ = SIZE_MAX;  // index of the task being resumed, if any
};

}  // namespace tw
