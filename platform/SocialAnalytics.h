#pragma once

#include <functional>
#include <string_view>

namespace tw {

// The social-network analytics service as the game sees it. Its initialisation is global:
// once per process, whatever scene asks.
class SocialAnalytics {
public:
    virtual ~SocialAnalytics() = default;
    virtual bool isInitialized() const = 0;
    // `initComplete` is called on a later frame; `gameShown` whenever the service hides the
    // game behind its own screens (false) and shows it again (true).
    virtual void init(std::function<void()> initComplete,
                      std::function<void(bool shown)> gameShown) = 0;
    virtual void activateApp() = 0;
    virtual void logAppEvent(std::string_view name) = 0;
    // Engine side: runs callbacks that are due.
    virtual void frame() = 0;
};

}  // namespace tw
