#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"

namespace tw {

class Body2D;
class TextLabel;
struct Culture;

// The menu's own set-up, on its bouncing bird: the game runs at full speed again, the menu's
// two analytics events go out, the best score is shown, and the bird bounces on its brick
// for ever at the same height.
class MenuScript final : public Component {
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* kBrickTag = "MenuBrick";
    static constexpr float kBounceImpulse = 15.0f;

    void onLoad() override;
    void onStart() override;
    void onContactEnter(Body2D& other) override;

    // The "date" of the menu's load event: local date and time in the culture's own format.
    static std::string localDateTime(Clock::time_point when, const Culture& culture);

    // Inspector values, wired by the scene builder.
    Body2D* MenuBall = nullptr;  // taken at the start hook
    TextLabel* HighScore = nullptr;
    std::int32_t mission_id = 0;  // reported as "level" by the load event
    // Where the date comes from; empty: the engine's clock (simulated in a headless run).
    std::function<Clock::time_point()> clock;
};

}  // namespace tw
