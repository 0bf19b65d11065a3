#include "platform/local/LocalSocialAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/sqlite/EventQueue.h"

namespace tw {

void LocalSocialAnalytics::init(std::function<void()> initComplete,
                                std::function<void(bool shown)> gameShown) {
    initComplete_ = std::move(initComplete);
    gameShown_ = std::move(gameShown);
    initPending_ = true;
}

void LocalSocialAnalytics::frame() {
    if (!initPending_) {
        return;
    }
    initPending_ = false;
    initialized_ = !failInit_;
    if (initComplete_) {
        const auto done = initComplete_;  // the callback may ask again
        done();
    }
}

void LocalSocialAnalytics::activateApp() {
    record("activate_app");
}

void LocalSocialAnalytics::logAppEvent(std::string_view name) {
    record(name);
}

void LocalSocialAnalytics::showGame(bool shown) {
    if (gameShown_) {
        gameShown_(shown);
    }
}

void LocalSocialAnalytics::record(std::string_view what) {
    queue_.append("social", std::string(what), "{}", EventQueue::localTimeText(time_.now()));
    if (trace_.enabled()) {
        trace_.line(jsonText(nlohmann::json{{"event", "analytics"},
                                            {"frame", time_.frameCount()},
                                            {"service", "social"},
                                            {"name", what},
                                            {"parameters", nlohmann::json::object()}}));
    }
    recent_.emplace_back(what);
    if (recent_.size() > kKeptEvents) {
        recent_.pop_front();
    }
}

}  // namespace tw
