#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tw {

// The primary analytics service as the game sees it: named events, fire and forget.
class AnalyticsService {
public:
    struct Parameter {
        std::string name;
        std::variant<std::string, std::int64_t> value;
    };

    virtual ~AnalyticsService() = default;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameter,
                          std::string_view value) = 0;
    virtual void logEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
};

}  // namespace tw
