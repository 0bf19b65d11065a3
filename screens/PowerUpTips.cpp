#include "screens/PowerUpTips.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/TipsSeen.h"

namespace tw {

namespace {

struct Tip {
    const char* name;  // as the trace's pickup says, and as kept in the data folder
    const char* title;
    const char* line;
};
constexpr Tip kTips[] = {
    {"guard", "Guard bubble", "Saves you from one fall into water"},
    {"slow motion", "Slow motion", "Slows the whole game for 7 seconds"},
    {"berry magnet", "Berry magnet", "Pulls berries to you for 4 seconds"},
    {"bonus bag", "Bonus bag", "A bonus round: every brick solid"},
};

}  // namespace

void PowerUpTips::onStart() {
    if (tip != nullptr) {
        tip->setActive(false);
    }
}

void PowerUpTips::onFrameTick(float /*dt*/) {
    TipsSeen* seen = scene().tips();
    if (seen == nullptr || tip == nullptr) {
        return;
    }
    if (shownFor_ >= 0.0f) {
        shownFor_ += scene().time().unscaledDeltaTime();
        if (shownFor_ >= kShowSeconds) {
            shownFor_ = -1.0f;
            tip->setActive(false);
        }
        return;
    }
    for (std::size_t i = 0; i < pickups.size(); ++i) {
        const GameObject* pickup = pickups[i];
        if (pickup == nullptr || !pickup->activeInHierarchy() || seen->seen(kTips[i].name)) {
            continue;
        }
        seen->markSeen(kTips[i].name);
        title->text = kTips[i].title;
        line->text = kTips[i].line;
        tip->setActive(true);
        shownFor_ = 0.0f;
        scene().traceEffect("tip", kTips[i].name, kShowSeconds);
        return;
    }
}

}  // namespace tw
