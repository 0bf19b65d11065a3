#include "screens/FeedbackEffects.h"

#include <algorithm>
#include <cmath>

#include "missions/Alphabet_Spawner.h"
#include "missions/JsonDataController.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SoundBank.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "play/TestBall.h"

namespace tw {

namespace {

constexpr float kSlowMotionSeconds = 7.0f;  // as the power-ups last (see the README)
constexpr float kMagnetSeconds = 4.0f;

bool shown(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

float easeOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

struct PowerUpLook {
    const char* what;  // as the trace's pickup says
    const char* sprite;
    Color colour;
};
constexpr PowerUpLook kBonus{"bonus bag", "powerup_bonus", {255, 170, 60, 255}};
constexpr PowerUpLook kSlow{"slow motion", "powerup_slowmotion", {150, 120, 255, 255}};
constexpr PowerUpLook kGuard{"guard", "powerup_guard", {110, 200, 255, 255}};
constexpr PowerUpLook kMagnet{"berry magnet", "powerup_magnet", {255, 90, 90, 255}};

}  // namespace

void FeedbackEffects::onStart() {
    for (GameObject* f : flights) {
        f->setActive(false);
    }
    if (score != nullptr) {
        scoreSize_ = score->pixelSize;
    }
    berries_ = ball != nullptr ? ball->Score + ball->Fish_By_Magnet_Score : 0;
}

Vec2 FeedbackEffects::playerOnCanvas() const {
    const Camera2D view = scene().camera();
    const Vec3 at = ball->gameObject().position();
    const float ppu = view.size > 0.0f ? 960.0f / (2.0f * view.size) : 0.0f;
    return {270.0f + (at.x - view.position.x) * ppu, 480.0f - (at.y - view.position.y) * ppu};
}

void FeedbackEffects::launch(std::string_view sprite, std::string_view text, Vec2 from, Vec2 to,
                             float sizeFrom, float sizeTo, float duration, int layer, bool fades) {
    const std::size_t i = next_;
    next_ = (next_ + 1) % kFlights;
    state_[i] = {from, to, sizeFrom, sizeTo, 0.0f, duration, fades, true};
    GameObject& o = *flights[i];
    o.setActive(true);
    UiImage* image = o.getComponent<UiImage>();
    TextLabel* label = o.getComponent<TextLabel>();
    image->sprite = std::string(sprite);
    image->enabled = !sprite.empty();
    image->layer = layer;
    image->color = {255, 255, 255, 255};
    label->text = std::string(text);
    label->enabled = !text.empty();
    label->color = {255, 236, 150, 255};
    label->pixelSize = 40;
    label->layer = layer;
}

void FeedbackEffects::onFrameTick(float /*dt*/) {
    if (ball == nullptr) {
        return;
    }
    const float realDelta = scene().time().unscaledDeltaTime();
    // Berries: a sparkle where the bird took it, a "+1" to the counter, the counter bumps.
    const int berries = ball->Score + ball->Fish_By_Magnet_Score;
    if (berries > berries_) {
        const Vec2 at = playerOnCanvas();
        launch("fx_sparkle", "", at, at, 40.0f, 110.0f, kBerrySeconds * 0.7f, fieldLayer, true);
        launch("", "+" + std::to_string(berries - berries_), at, counterAt, 0.0f, 0.0f,
               kBerrySeconds, fieldLayer, false);
        bump_ = 0.0f;
        scene().traceEffect("berry", "ScoreText", kBerrySeconds);
    }
    berries_ = berries;
    watchPowerUps();
    // Letters: the one just taken flies to its slot.
    if (manager != nullptr && mission != nullptr) {
        const auto& word = manager->alphabets_of_word_to_collect;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const bool taken = word[i] == '-';
            const bool before = i < word_.size() && word_[i] == '-';
            if (taken && !before) {
                const std::string& spelled = mission->mission_word_to_collect;
                launch("", i < spelled.size() ? spelled.substr(i, 1) : "", playerOnCanvas(),
                       {letterSlotX0 + letterSlotDx * float(i), letterSlotY}, 0.0f, 0.0f,
                       kLetterSeconds, fieldLayer, false);
                scene().traceEffect("letter", "Word_Slot" + std::to_string(i + 1), kLetterSeconds);
            }
        }
        // A letter taken that left the word as it was: a decoy, so says so where it was.
        if (letterPickup != nullptr) {
            const bool up = letterPickup->gameObject().activeInHierarchy();
            const Vec3 bird = ball->gameObject().position();
            const bool taken = letterUp_ && !up && !ball->balldead &&
                               std::abs(letterAt_.x - bird.x) < 1.0f &&
                               std::abs(letterAt_.y - bird.y) < 1.5f;
            if (taken && word == word_ && letterPickup->Alphabet_Collected != 0) {
                const Vec2 at = playerOnCanvas();
                launch("", std::string(1, letterPickup->Alphabet_Collected) + " is not in the word",
                       at, at + Vec2{0.0f, -70.0f}, 0.0f, 0.0f, kDecoySeconds, fieldLayer, false);
                TextLabel* label =
                    flights[(next_ + kFlights - 1) % kFlights]->getComponent<TextLabel>();
                label->color = {255, 150, 140, 255};
                label->pixelSize = 30;
                scene().traceEffect("decoy", std::string(1, letterPickup->Alphabet_Collected),
                                    kDecoySeconds);
            }
            letterUp_ = up;
            if (up) {
                letterAt_ = letterPickup->gameObject().position();
            }
        }
        word_ = word;
    }
    // The end of the run: a splash or feathers, over the end panel as it comes in.
    if (ball->balldead && !dead_) {
        const bool water = std::string_view(ball->deathCause()) == "water";
        const Vec2 at = lastSeen_;  // the bird is already put away where it died
        launch(water ? "fx_splash" : "fx_feathers", "", at, at + Vec2{0.0f, water ? -30.0f : 40.0f},
               90.0f, 230.0f, kDeathSeconds, overPanels, true);
        scene().traceEffect(water ? "splash" : "feathers", "TestBall", kDeathSeconds);
    }
    dead_ = ball->balldead;
    if (!dead_) {
        lastSeen_ = playerOnCanvas();
    }
    showBadge(realDelta);
    // A tick on each step of the retry countdown.
    if (countdown != nullptr) {
        const bool up = countdown->enabled && countdown->gameObject().activeInHierarchy();
        const std::string now = up ? countdown->text : std::string();
        if (!now.empty() && now != countdownShown_) {
            AudioOut& out = scene().audio();
            out.playOneShot(scene().sounds().get("tick", synth::tick, out), 1.0f);
            scene().traceEffect("tick", "Count_Down_Text", kTickSeconds);
        }
        countdownShown_ = now;
    }
    // Move everything in flight on.
    for (std::size_t i = 0; i < kFlights; ++i) {
        Flight& f = state_[i];
        if (!f.active) {
            continue;
        }
        f.age += realDelta;
        GameObject& o = *flights[i];
        if (f.age >= f.duration) {
            f.active = false;
            o.setActive(false);
            continue;
        }
        const float t = f.age / f.duration;
        const Vec2 at = f.from + (f.to - f.from) * easeOut(t);
        const float alpha = f.fades ? 1.0f - t : std::clamp((1.0f - t) * 4.0f, 0.0f, 1.0f);
        const float size = f.sizeFrom + (f.sizeTo - f.sizeFrom) * easeOut(t);
        UiImage* image = o.getComponent<UiImage>();
        image->rect = {at - Vec2{size * 0.5f, size * 0.5f}, {size, size}};
        image->color.a = std::uint8_t(std::lround(255.0f * alpha));
        TextLabel* label = o.getComponent<TextLabel>();
        label->position = at;
        label->color.a = std::uint8_t(std::lround(255.0f * alpha));
        label->outline.a = label->color.a;
    }
    // The counter's bump.
    if (score != nullptr && bump_ >= 0.0f) {
        bump_ += realDelta;
        const float t = std::min(bump_ / kBumpSeconds, 1.0f);
        score->pixelSize = int(std::lround(scoreSize_ * (1.0f + 0.25f * std::sin(3.14159f * t))));
        if (t >= 1.0f) {
            score->pixelSize = scoreSize_;
            bump_ = -1.0f;
        }
    }
}

void FeedbackEffects::watchPowerUps() {
    const auto burst = [this](const PowerUpLook& look) {
        const Vec2 at = playerOnCanvas();
        launch("collect_effect", "", at, at, 60.0f, 200.0f, kBurstSeconds, fieldLayer, true);
        flights[(next_ + kFlights - 1) % kFlights]->getComponent<UiImage>()->color = look.colour;
        launch(look.sprite, "", at, at + Vec2{0.0f, -60.0f}, 56.0f, 96.0f, kBurstSeconds,
               fieldLayer, true);
        scene().traceEffect("power-up", look.what, kBurstSeconds);
    };
    const bool magnet = shown(ball->characterMagnet);
    if (ball->bonusactive && !bonus_) {
        burst(kBonus);
    }
    if (ball->slowmotionactive && !slow_) {
        burst(kSlow);
        slowLeft_ = kSlowMotionSeconds;
    }
    if (ball->guardbubbleactive && !guard_) {
        burst(kGuard);
    }
    if (magnet && !magnet_) {
        burst(kMagnet);
        magnetLeft_ = kMagnetSeconds;
    }
    bonus_ = ball->bonusactive;
    slow_ = ball->slowmotionactive;
    guard_ = ball->guardbubbleactive;
    magnet_ = magnet;
}

// The power-up that works now, with the time it has left (the guard: until it saves a fall).
void FeedbackEffects::showBadge(float realDelta) {
    if (badgeIcon == nullptr || badgeText == nullptr) {
        return;
    }
    const bool running = scene().time().timeScale() > 0.0f && !ball->balldead;
    if (running) {
        slowLeft_ = std::max(0.0f, slowLeft_ - (slow_ ? realDelta : slowLeft_));
        magnetLeft_ = std::max(0.0f, magnetLeft_ - (magnet_ ? realDelta : magnetLeft_));
    }
    const PowerUpLook* look = nullptr;
    std::string text;
    if (slow_ && slowLeft_ > 0.0f) {
        look = &kSlow;
        text = std::to_string(int(std::ceil(slowLeft_))) + " s";
    } else if (magnet_ && magnetLeft_ > 0.0f) {
        look = &kMagnet;
        text = std::to_string(int(std::ceil(magnetLeft_))) + " s";
    } else if (guard_) {
        look = &kGuard;
        text = "on";
    } else if (bonus_) {
        look = &kBonus;
        text = "bonus";
    }
    const bool show = look != nullptr && !ball->balldead && shown(&ball->gameObject());
    badgeIcon->enabled = show;
    badgeText->enabled = show;
    if (show) {
        badgeIcon->sprite = look->sprite;
        badgeText->text = text;
    }
}

}  // namespace tw
