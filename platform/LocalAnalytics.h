#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/AnalyticsService.h"

namespace tw {

class Time;
class Trace;

// The desktop's primary analytics service: every event collected goes to the trace and into a
// short in-memory log of the latest events (kept bounded, so a long run does not grow).
class LocalAnalytics final : public AnalyticsService {
public:
    static constexpr std::size_t kKeptEvents = 256;
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
    };

    LocalAnalytics(const Time& time, Trace& trace) : time_(time), trace_(trace) {}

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
    bool enabled_ = false;
    std::deque<Event> recent_;
};

}  // namespace tw
