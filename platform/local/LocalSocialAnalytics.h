#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/SocialAnalytics.h"

namespace tw {

class EventQueue;
class Time;
class Trace;

// The desktop's social-network analytics service: app events go to the trace, the durable
// event queue (as "social") and a short log. It initialises on the frame after it is asked (or
// fails, when told to), and lets a test or a command hide and show the game as the real service's
// own screens would.
class LocalSocialAnalytics final : public SocialAnalytics {
public:
    static constexpr std::size_t kKeptEvents = 256;

    LocalSocialAnalytics(const Time& time, Trace& trace, EventQueue& queue)
        : time_(time), trace_(trace), queue_(queue) {}

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> initComplete,
              std::function<void(bool shown)> gameShown) override;
    void activateApp() override;
    void logAppEvent(std::string_view name) override;
    void frame() override;

    // The service's own screens covering (false) or uncovering (true) the game.
    void showGame(bool shown);
    void failInitialisation(bool fail) { failInit_ = fail; }
    const std::deque<std::string>& recent() const { return recent_; }

private:
    void record(std::string_view what);

    const Time& time_;
    Trace& trace_;
    EventQueue& queue_;
    bool initialized_ = false;
    bool failInit_ = false;
    bool initPending_ = false;
    std::function<void()> initComplete_;
    std::function<void(bool)> gameShown_;
    std::deque<std::string> recent_;
};

}  // namespace tw
