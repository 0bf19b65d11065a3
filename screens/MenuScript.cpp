#include "screens/MenuScript.h"

#include <ctime>
#include <vector>

#include "missions/StoredKeys.h"
#include "platform/AnalyticsService.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/NotificationService.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"

namespace tw {

std::string MenuScript::localDateTime(Clock::time_point when, const Culture& culture) {
    const std::time_t t = Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return culture.dateTime(local);
}

void MenuScript::onLoad() {
    scene().time().qualityLevel = 1;
    scene().time().targetFrameRate = 60;
}

void MenuScript::onStart() {
    // Play may have left the game paused or in slow motion.
    Time& time = scene().time();
    time.setPaused(false);
    time.setTimeScale(1.0f);

    AnalyticsService& analytics = scene().analytics();
    if (const auto opened = scene().notifications().openedWith()) {
        analytics.logEvent("Notification_Clicked", "Notification Text", opened->text);
    }
    analytics.logEvent(
        "main_screen_load",
        std::vector<AnalyticsService::Parameter>{
            {"date", localDateTime(clock ? clock() : scene().time().now(), scene().time().culture)},
            {"level", std::int64_t(mission_id)},
            {"category", std::string("game")},
            {"action", std::string("main_screen_loaded")},
        });

    if (HighScore != nullptr) {
        HighScore->text = std::to_string(scene().store().read(keys::kHighScore));
    }
    MenuBall = gameObject().getComponent<Body2D>();
}

void MenuScript::onContactEnter(Body2D& other) {
    if (MenuBall == nullptr || other.gameObject().tag() != kBrickTag) {
        return;
    }
    // The same height every time, however fast it fell.
    MenuBall->setVelocity({0.0f, 0.0f});
    MenuBall->addImpulse({0.0f, kBounceImpulse});
}

}  // namespace tw
