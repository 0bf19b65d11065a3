#include "platform/local/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/sqlite/EventQueue.h"

namespace tw {

void LocalAnalytics::logEvent(std::string_view name) {
    logEvent(name, std::vector<Parameter>{});
}

void LocalAnalytics::logEvent(std::string_view name, std::string_view parameter,
                              std::string_view value) {
    logEvent(name, std::vector<Parameter>{{std::string(parameter), std::string(value)}});
}

void LocalAnalytics::logEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    // An event logged before collection is switched on is not collected.
    if (!enabled_) {
        return;
    }
    // The queue keeps the parameters in the order they were given, as they are sent.
    nlohmann::ordered_json queued = nlohmann::ordered_json::object();
    for (const Parameter& p : parameters) {
        std::visit([&](const auto& v) { queued[p.name] = v; }, p.value);
    }
    queue_.append("primary", std::string(name), jsonText(queued),
                  EventQueue::localTimeText(time_.now()));
    if (trace_.enabled()) {
        nlohmann::json params = nlohmann::json::object();
        for (const Parameter& p : parameters) {
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        }
        trace_.line(jsonText(nlohmann::json{{"event", "analytics"},
                                            {"frame", time_.frameCount()},
                                            {"service", "primary"},
                                            {"name", name},
                                            {"parameters", params}}));
    }
    recent_.push_back({std::string(name), parameters});
    if (recent_.size() > kKeptEvents) {
        recent_.pop_front();
    }
}

}  // namespace tw
