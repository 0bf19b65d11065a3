#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class Alphabet_Spawner;
class GameManager;
class GameObject;
class JsonDataController;
class TestBall;
class TextLabel;
class UiImage;

// What a player sees when something happens in play, drawn over the field and taking no part
// in it: a berry bursts into a sparkle and a "+1" flies to the counter, which bumps; a
// power-up bursts in its colour and a badge shows it with the time it has left; a letter flies
// to its slot; a fall into the water splashes and an owl's catch sheds feathers, over the end
// panel as it comes in. It watches the player and the run controller each frame (it changes
// nothing they read) and traces each effect's start and length.
class FeedbackEffects final : public Component {
public:
    static constexpr std::size_t kFlights = 10;
    static constexpr float kBerrySeconds = 0.5f;
    static constexpr float kBurstSeconds = 0.4f;
    static constexpr float kLetterSeconds = 0.45f;
    static constexpr float kDeathSeconds = 0.7f;
    static constexpr float kBumpSeconds = 0.2f;
    static constexpr float kTickSeconds = 0.06f;
    static constexpr float kDecoySeconds = 0.8f;

    void onStart() override;
    void onFrameTick(float dt) override;

    // Inspector values, wired by the scene builder.
    TestBall* ball = nullptr;
    GameManager* manager = nullptr;
    JsonDataController* mission = nullptr;
    Alphabet_Spawner* letterPickup = nullptr;     // a decoy taken says it was not in the word
    TextLabel* score = nullptr;                   // the counter that bumps
    TextLabel* countdown = nullptr;               // the retry countdown: a tick on each step
    Vec2 counterAt;                               // where a "+1" flies to
    std::array<GameObject*, kFlights> flights{};  // each with a UiImage and a TextLabel
    UiImage* badgeIcon = nullptr;
    TextLabel* badgeText = nullptr;
    float letterSlotX0 = 0.0f, letterSlotDx = 0.0f, letterSlotY = 0.0f;
    int fieldLayer = 0;  // over the play field and the HUD
    int overPanels = 0;  // over the end panel

private:
    struct Flight {
        Vec2 from, to;
        float sizeFrom = 0, sizeTo = 0;
        float age = 0, duration = 0;
        bool fades = true;  // a burst fades as it grows; a flying thing fades only at its end
        bool active = false;
    };
    void launch(std::string_view sprite, std::string_view text, Vec2 from, Vec2 to, float sizeFrom,
                float sizeTo, float duration, int layer, bool fades);
    Vec2 playerOnCanvas() const;
    void watchPowerUps();
    void showBadge(float realDelta);

    std::array<Flight, kFlights> state_{};
    std::size_t next_ = 0;
    int berries_ = 0;
    std::vector<char> word_;  // the word as last seen, '-' where a letter was taken
    bool dead_ = false;
    bool bonus_ = false, slow_ = false, guard_ = false, magnet_ = false;
    float slowLeft_ = 0.0f, magnetLeft_ = 0.0f;
    float bump_ = -1.0f;
    std::string countdownShown_;
    Vec2 lastSeen_;  // the bird on the canvas in the last frame it was alive
    bool letterUp_ = false;
    Vec3 letterAt_;  // where the letter pickup was while it was up
    int scoreSize_ = 0;
};

}  // namespace tw
