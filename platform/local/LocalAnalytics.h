#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/AnalyticsService.h"

namespace tw {

class EventQueue;
class Time;
class Trace;

// The desktop's primary analytics service: every event collected goes to the trace, to the
// durable event queue (as "primary") and into a short in-memory log of the latest events.
class LocalAnalytics final : public AnalyticsService {
public:
    static constexpr std::size_t kKeptEvents = 256;
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
    };

    LocalAnalytics(const Time& time, Trace& trace, EventQueue& queue)
        : time_(time), trace_(trace), queue_(queue) {}

    void setCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameter,
                  std::string_view value) override;
    void logEvent(std::string_view name, const std::vector<Parameter>& parameters) override;

    bool collecting() const { return enabled_; }
    const std::deque<Event>& recent() const { return recent_; }

private:
    const Time& time_;
    Trace& trace_;
    EventQueue& queue_;
    bool enabled_ = false;
    std::deque<Event> recent_;
};

}  // namespace tw
