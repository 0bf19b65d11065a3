#include "platform/local/LocalAdService.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/DecimalText.h"
#include "platform/DrawTypes.h"
#include "platform/Input.h"
#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {

namespace {

bool parseShare(std::string_view text, double& out) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;  // no sign, no words
    }
    return readDecimal(text, out) && std::isfinite(out);
}

}  // namespace

std::optional<AdSettings> AdSettings::parse(std::string_view text, std::string& error) {
    AdSettings settings;
    if (text.empty()) {
        error = "no settings given: name=value pairs like fill=0.5,delay=2";
        return std::nullopt;
    }
    std::vector<std::string_view> given;
    bool more = true;
    while (more) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        more = comma != std::string_view::npos;
        text = more ? text.substr(comma + 1) : std::string_view();
        const std::size_t eq = piece.find('=');
        const std::string_view name = piece.substr(0, eq);
        double* slot = name == "fill"       ? &settings.fill
                       : name == "delay"    ? &settings.delay
                       : name == "fail"     ? &settings.fail
                       : name == "playfail" ? &settings.playFail
                                            : nullptr;
        if (piece.empty()) {
            error = "an empty setting between commas";
            return std::nullopt;
        }
        if (slot == nullptr || eq == std::string_view::npos) {
            error = "expected fill=, delay=, fail= or playfail= with a number";
            return std::nullopt;
        }
        // Given twice, one of the two values would be ignored without a word.
        if (std::find(given.begin(), given.end(), name) != given.end()) {
            error = std::string(name) + " given twice";
            return std::nullopt;
        }
        given.push_back(name);
        double value = 0.0;
        const bool isDelay = slot == &settings.delay;
        if (!parseShare(piece.substr(eq + 1), value) || value < 0.0 || (!isDelay && value > 1.0) ||
            (isDelay && value > 60.0)) {
            error = std::string(name) +
                    (isDelay ? " takes seconds from 0 to 60" : " takes a share from 0 to 1");
            return std::nullopt;
        }
        *slot = value;
    }
    return settings;
}

struct LocalAdService::State {
    enum class Kind { Banner, Interstitial, Rewarded };
    // An outcome: what it changes in the service (once), then the event (to every handler).
    struct Pending {
        double due;
        long long queuedAt;  // nothing is delivered in the frame that asked for it
        std::function<void()> apply;
        std::function<void(const Handlers&)> deliver;
        bool bannerLoad = false;
    };
    struct Overlay {
        Kind kind = Kind::Interstitial;
        std::string unit;
        double shownAt = 0.0;
        int closeFinger = -1;  // the finger that went down on the close button
        int cardFinger = -1;
    };

    State(AdSettings s, std::uint64_t seed, const Time& t, Trace& tr, int w, int h)
        : settings(s), random(seed ^ 0x5eedad5eULL), time(t), trace(tr), width(w), height(h) {}

    double now() const { return clock; }

    void traceAd(Kind kind, std::string_view what, const std::string& unit,
                 std::string_view detail = {}) {
        if (!trace.enabled()) {
            return;
        }
        static constexpr const char* kNames[] = {"banner", "interstitial", "rewarded"};
        nlohmann::json line{{"event", "ad"},
                            {"frame", time.frameCount()},
                            {"kind", kNames[int(kind)]},
                            {"what", what},
                            {"unit", unit}};
        if (!detail.empty()) {
            line["detail"] = detail;
        }
        trace.line(jsonText(line));
    }

    void later(double delay, std::function<void()> apply,
               std::function<void(const Handlers&)> deliver) {
        pending.push_back({clock + delay, frameNo, std::move(apply), std::move(deliver)});
    }
    void later(double delay, std::function<void(const Handlers&)> deliver) {
        later(delay, nullptr, std::move(deliver));
    }

    // A request answers after the delay: filled, not filled, or failed.
    std::optional<std::string> drawFailure() {
        if (random.range(0, 1'000'000) < std::int32_t(settings.fail * 1'000'000.0)) {
            return "Network error";
        }
        if (random.range(0, 1'000'000) >= std::int32_t(settings.fill * 1'000'000.0)) {
            return "No fill";
        }
        return std::nullopt;
    }

    // A full-screen ad is asked for: after the delay it is ready to show, or it failed.
    void requestFullScreen(
        Kind kind, const std::string& unit, std::vector<std::string>& ready,
        std::function<void(const Handlers&, const std::optional<std::string>&)> deliver) {
        traceAd(kind, "requested", unit);
        const std::optional<std::string> failure = drawFailure();
        later(
            settings.delay,
            [this, kind, unit, failure, &ready] {
                if (failure) {
                    traceAd(kind, "failed", unit, *failure);
                    return;
                }
                if (std::find(ready.begin(), ready.end(), unit) == ready.end()) {
                    ready.push_back(unit);
                }
                traceAd(kind, "loaded", unit);
            },
            [deliver = std::move(deliver), failure](const Handlers& h) { deliver(h, failure); });
    }

    void deliverDue() {
        // Handlers may ask for more; those wait for a later frame.
        std::vector<Pending> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->due <= clock + 1e-9 && it->queuedAt < frameNo) {
                due.push_back(std::move(*it));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& p : due) {
            if (p.apply) {
                p.apply();
            }
            if (!p.deliver) {
                continue;
            }
            // A handler may unsubscribe anyone: look each subscriber up afresh.
            std::vector<std::uint64_t> ids;
            for (const auto& [id, h] : subscribers) {
                ids.push_back(id);
            }
            for (const std::uint64_t id : ids) {
                const auto it = std::find_if(subscribers.begin(), subscribers.end(),
                                             [id](const auto& s) { return s.first == id; });
                if (it != subscribers.end()) {
                    const Handlers handlers = it->second;  // survives its own unsubscribe
                    p.deliver(handlers);
                }
            }
        }
    }

    UiRect banner() const {
        const float w = kBannerWidth * kCanvasPixelsPerDp;
        const float h = kBannerHeight * kCanvasPixelsPerDp;
        return {{(float(width) - w) * 0.5f, 0.0f}, {w, h}};
    }
    UiRect card() const {
        const float w = 480.0f;
        const float h = overlay && overlay->kind == Kind::Rewarded ? 360.0f : 720.0f;
        return {{(float(width) - w) * 0.5f, (float(height) - h) * 0.5f}, {w, h}};
    }
    UiRect close() const { return {{float(width) - 24.0f - 72.0f, 24.0f}, {72.0f, 72.0f}}; }
    bool closeAwake() const { return clock - overlay->shownAt >= kInterstitialCloseSeconds; }

    void handleOverlayTouches(Input& input) {
        for (const Touch& t : input.touches()) {
            input.setClaimed(t.fingerId, true);  // nothing behind a full-screen ad is touched
            if (overlay->kind != Kind::Interstitial) {
                continue;
            }
            if (t.phase == TouchPhase::Began) {
                // A tap in the ad's first moments was aimed at what was there before it.
                if (clock - overlay->shownAt < kFullScreenGuardSeconds) {
                    continue;
                }
                if (close().contains(t.position)) {
                    overlay->closeFinger = t.fingerId;
                } else if (card().contains(t.position)) {
                    overlay->cardFinger = t.fingerId;
                }
                continue;
            }
            if (t.phase != TouchPhase::Ended) {
                continue;
            }
            if (t.fingerId == overlay->closeFinger && close().contains(t.position) &&
                closeAwake()) {
                const std::string unit = overlay->unit;
                overlay.reset();
                traceAd(Kind::Interstitial, "dismissed", unit);
                later(0.0, [unit](const Handlers& h) {
                    if (h.interstitialDismissed)
                        h.interstitialDismissed(unit);
                });
                return;
            }
            if (t.fingerId == overlay->cardFinger && card().contains(t.position)) {
                // The house ad links nowhere: the click is reported and traced, nothing opens.
                const std::string unit = overlay->unit;
                traceAd(Kind::Interstitial, "clicked", unit);
                later(0.0, [unit](const Handlers& h) {
                    if (h.interstitialClicked)
                        h.interstitialClicked(unit);
                });
            }
            if (t.fingerId == overlay->closeFinger)
                overlay->closeFinger = -1;
            if (t.fingerId == overlay->cardFinger)
                overlay->cardFinger = -1;
        }
    }

    // A finger is down while the frame's touch list holds it (a held finger is listed in every
    // frame, stationary when it does not move).
    static bool anyFingerDown(const Input& input) {
        return std::any_of(input.touches().begin(), input.touches().end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    }

    // Puts a full-screen ad up now, or once every finger has lifted: one opening under a
    // finger would take that finger's release as a click.
    void open(Overlay ad, std::function<void()> shown) {
        if (fingerDown) {
            waiting = std::move(ad);
            onWaitingShown = std::move(shown);
            return;
        }
        ad.shownAt = clock;
        overlay = std::move(ad);
        updateTexts();
        shown();
    }

    void handleBannerTouches(Input& input) {
        const UiRect rect = banner();
        for (const Touch& t : input.touches()) {
            if (t.phase == TouchPhase::Began && rect.contains(t.position)) {
                input.setClaimed(t.fingerId, true);
                bannerFinger = t.fingerId;
            } else if (t.phase == TouchPhase::Ended && t.fingerId == bannerFinger) {
                if (rect.contains(t.position)) {
                    traceAd(Kind::Banner, "clicked", bannerUnit);
                }
                bannerFinger = -1;
            }
        }
    }

    void finishRewarded() {
        const std::string unit = overlay->unit;
        overlay.reset();
        traceAd(Kind::Rewarded, "closed", unit);
        later(0.0, [unit](const Handlers& h) {
            if (h.rewardedReward)
                h.rewardedReward(unit, "continue", 1.0f);
            if (h.rewardedClosed)
                h.rewardedClosed(unit);
        });
    }

    void updateTexts() {
        if (!overlay) {
            return;
        }
        const double elapsed = clock - overlay->shownAt;
        if (overlay->kind == Kind::Interstitial) {
            const int left = int(std::ceil(kInterstitialCloseSeconds - elapsed));
            countdown = left > 0 ? std::to_string(left) : std::string();
        } else {
            const int left = int(std::ceil(kRewardedSeconds - elapsed));
            countdown = "Reward in " + std::to_string(std::max(left, 0)) + " s";
        }
    }

    AdSettings settings;
    Random random;
    const Time& time;
    Trace& trace;
    int width;
    int height;
    double clock = 0.0;     // real seconds seen by frame()
    long long frameNo = 0;  // frames seen by frame()
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, Handlers>> subscribers;
    std::vector<Pending> pending;

    std::string bannerUnit;
    bool bannerLoaded = false;
    bool bannerShown = false;
    int bannerFinger = -1;
    std::vector<std::string> interstitialsReady;
    std::vector<std::string> rewardedReady;
    std::optional<Overlay> overlay;
    std::optional<Overlay> waiting;  // asked for while a finger was down
    std::function<void()> onWaitingShown;
    bool fingerDown = false;  // in the latest frame
    std::string countdown;
};

LocalAdService::LocalAdService(AdSettings settings, std::uint64_t seed, const Time& time,
                               Trace& trace, int canvasWidth, int canvasHeight)
    : state_(std::make_shared<State>(settings, seed, time, trace, canvasWidth, canvasHeight)) {}

LocalAdService::~LocalAdService() = default;

void LocalAdService::setSettings(const AdSettings& settings) {
    state_->settings = settings;
}

AdMediation::Subscription LocalAdService::subscribe(Handlers handlers) {
    const std::uint64_t id = state_->nextId++;
    state_->subscribers.emplace_back(id, std::move(handlers));
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
        if (const auto state = weak.lock()) {
            std::erase_if(state->subscribers, [id](const auto& s) { return s.first == id; });
        }
    });
}

void LocalAdService::initialize(const std::string& adUnit) {
    state_->later(0.0, [adUnit](const Handlers& h) {
        if (h.sdkInitialized)
            h.sdkInitialized(adUnit);
    });
}

// The local service has nothing to prepare: every unit is served from our own house ads.
void LocalAdService::prepareBannerAdUnits(const std::vector<std::string>& /*adUnits*/) {}
void LocalAdService::prepareInterstitialAdUnits(const std::vector<std::string>& /*adUnits*/) {}
void LocalAdService::prepareRewardedAdUnits(const std::vector<std::string>& /*adUnits*/) {}

void LocalAdService::requestBanner(const std::string& adUnit, float /*maxWidth*/, float maxHeight) {
    State& s = *state_;
    s.traceAd(State::Kind::Banner, "requested", adUnit);
    const auto failure = s.drawFailure();
    State* const self = &s;  // pending outcomes live inside the state
    s.later(
        s.settings.delay,
        [self, adUnit, failure] {
            if (failure) {
                self->traceAd(State::Kind::Banner, "failed", adUnit, *failure);
                return;
            }
            self->bannerUnit = adUnit;
            self->bannerLoaded = true;
            self->traceAd(State::Kind::Banner, "loaded", adUnit);
        },
        [adUnit, failure, maxHeight](const Handlers& h) {
            if (!failure && h.bannerLoaded) {
                h.bannerLoaded(adUnit, maxHeight);
            }
        });
    s.pending.back().bannerLoad = true;
}

void LocalAdService::showBanner(const std::string& adUnit, bool shown) {
    State& s = *state_;
    if (!s.bannerLoaded || adUnit != s.bannerUnit || s.bannerShown == shown) {
        return;
    }
    s.bannerShown = shown;
    s.traceAd(State::Kind::Banner, shown ? "shown" : "hidden", adUnit);
}

void LocalAdService::destroyBanner(const std::string& adUnit) {
    State& s = *state_;
    if (adUnit != s.bannerUnit) {
        return;
    }
    if (s.bannerLoaded || s.bannerShown) {
        s.traceAd(State::Kind::Banner, "destroyed", adUnit);
    }
    s.bannerLoaded = false;
    s.bannerShown = false;
    s.bannerFinger = -1;
    // A load still on its way belongs to the banner just destroyed.
    std::erase_if(s.pending, [](const State::Pending& p) { return p.bannerLoad; });
}

void LocalAdService::requestInterstitial(const std::string& adUnit, const std::string& /*keywords*/,
                                         const std::string& /*userKeywords*/) {
    state_->requestFullScreen(
        State::Kind::Interstitial, adUnit, state_->interstitialsReady,
        [adUnit](const Handlers& h, const std::optional<std::string>& failure) {
            if (failure && h.interstitialFailed) {
                h.interstitialFailed(adUnit, *failure);
            }
        });
}

void LocalAdService::showInterstitial(const std::string& adUnit) {
    State& s = *state_;
    const auto ready = std::find(s.interstitialsReady.begin(), s.interstitialsReady.end(), adUnit);
    if (ready == s.interstitialsReady.end() || s.overlay || s.waiting) {
        // Nothing loaded (or another ad is up): nothing is shown, as a real service does.
        s.traceAd(State::Kind::Interstitial, "not ready", adUnit);
        return;
    }
    s.interstitialsReady.erase(ready);
    s.open(State::Overlay{State::Kind::Interstitial, adUnit}, [&s, adUnit] {
        s.traceAd(State::Kind::Interstitial, "shown", adUnit);
        s.later(0.0, [adUnit](const Handlers& h) {
            if (h.interstitialShown) {
                h.interstitialShown(adUnit);
            }
        });
    });
}

void LocalAdService::requestRewarded(const std::string& adUnit) {
    state_->requestFullScreen(
        State::Kind::Rewarded, adUnit, state_->rewardedReady,
        [adUnit](const Handlers& h, const std::optional<std::string>& failure) {
            if (failure) {
                if (h.rewardedFailed)
                    h.rewardedFailed(adUnit, *failure);
            } else if (h.rewardedLoaded) {
                h.rewardedLoaded(adUnit);
            }
        });
}

void LocalAdService::showRewarded(const std::string& adUnit) {
    State& s = *state_;
    const auto ready = std::find(s.rewardedReady.begin(), s.rewardedReady.end(), adUnit);
    if (ready == s.rewardedReady.end() || s.overlay || s.waiting) {
        s.traceAd(State::Kind::Rewarded, "not ready", adUnit);
        return;
    }
    s.rewardedReady.erase(ready);
    if (s.random.range(0, 1'000'000) < std::int32_t(s.settings.playFail * 1'000'000.0)) {
        s.traceAd(State::Kind::Rewarded, "failed to play", adUnit);
        s.later(0.0, [adUnit](const Handlers& h) {
            if (h.rewardedFailedToPlay)
                h.rewardedFailedToPlay(adUnit, "Playback error");
        });
        return;
    }
    s.open(State::Overlay{State::Kind::Rewarded, adUnit}, [&s, adUnit] {
        s.traceAd(State::Kind::Rewarded, "shown", adUnit);
        s.later(0.0, [adUnit](const Handlers& h) {
            if (h.rewardedShown)
                h.rewardedShown(adUnit);
        });
    });
}

void LocalAdService::frame(float realDelta, Input& input) {
    State& s = *state_;
    s.clock += realDelta;
    ++s.frameNo;
    // An ad held for a finger opens in the frame after it lifted: the release went to what
    // the finger was pressing.
    if (s.waiting && !s.fingerDown) {
        State::Overlay ad = std::move(*s.waiting);
        s.waiting.reset();
        s.open(std::move(ad), std::move(s.onWaitingShown));
    }
    s.fingerDown = State::anyFingerDown(input);
    if (s.overlay) {
        s.handleOverlayTouches(input);
        if (s.overlay && s.overlay->kind == State::Kind::Rewarded &&
            s.clock - s.overlay->shownAt >= kRewardedSeconds) {
            s.finishRewarded();
        }
    } else if (s.bannerShown) {
        s.handleBannerTouches(input);
    }
    s.updateTexts();
    s.deliverDue();
}

bool LocalAdService::coversGame() const {
    return state_->overlay.has_value();
}

void LocalAdService::collectDraws(std::vector<UiDraw>& out) const {
    const State& s = *state_;
    const UiRect canvas{{0, 0}, {float(s.width), float(s.height)}};
    auto fill = [&](UiRect r, Color c) { out.push_back({UiDraw::Kind::Fill, r, c}); };
    auto sprite = [&](std::string_view name, UiRect r, Color c = {}) {
        out.push_back({UiDraw::Kind::Sprite, r, c, name});
    };
    auto text = [&](std::string_view t, Vec2 at, int size, Color c) {
        UiDraw d;
        d.kind = UiDraw::Kind::Text;
        d.text = {t, at, size, c, true, TextAlign::Center, {40, 30, 60, 255}};
        out.push_back(d);
    };
    if (s.bannerShown && !s.overlay) {
        const UiRect b = s.banner();
        fill({{0, 0}, {canvas.size.x, b.size.y + 4}}, {40, 30, 60, 255});  // its own strip
        sprite("ui_ad_banner", b);
        text("Ad", {b.topLeft.x + 18, b.topLeft.y + 14}, 16, {255, 255, 255, 255});
    }
    if (!s.overlay) {
        return;
    }
    fill(canvas, {16, 12, 30, 235});
    const UiRect card = s.card();
    if (s.overlay->kind == State::Kind::Interstitial) {
        sprite("ui_ad_card", card);
        text("Ad", {60, 60}, 22, {255, 255, 255, 255});
        const UiRect close = s.close();
        const bool awake = s.closeAwake();
        sprite("ui_button_round", close, awake ? Color{} : Color{150, 150, 150, 200});
        if (awake) {
            sprite("ui_icon_close", close);
        } else {
            text(s.countdown, close.center() - Vec2{0, 16}, 30, {255, 255, 255, 255});
        }
        return;
    }
    sprite("ui_ad_video", card);
    const double progress =
        std::clamp((s.clock - s.overlay->shownAt) / double(kRewardedSeconds), 0.0, 1.0);
    // The progress runs along the player's bar under the picture.
    const UiRect bar{card.topLeft + Vec2{70, 322}, {340, 18}};
    fill(bar, {70, 60, 90, 255});
    fill({bar.topLeft, {float(bar.size.x * progress), bar.size.y}}, {255, 200, 60, 255});
    text(s.countdown, {float(s.width) * 0.5f, card.topLeft.y + card.size.y + 48}, 30,
         {255, 255, 255, 255});
}

UiRect LocalAdService::bannerRect() const {
    return state_->banner();
}
UiRect LocalAdService::closeRect() const {
    return state_->close();
}
UiRect LocalAdService::cardRect() const {
    return state_->card();
}
bool LocalAdService::interstitialShowing() const {
    return state_->overlay && state_->overlay->kind == State::Kind::Interstitial;
}
bool LocalAdService::closeAwake() const {
    return interstitialShowing() && state_->closeAwake();
}
bool LocalAdService::rewardedShowing() const {
    return state_->overlay && state_->overlay->kind == State::Kind::Rewarded;
}
bool LocalAdService::bannerShowing() const {
    return state_->bannerShown;
}

}  // namespace tw
