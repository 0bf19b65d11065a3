#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdMediation.h"
#include "platform/Random.h"
#include "platform/UiRect.h"

namespace tw {

class Time;
class Trace;

// How the local ad service behaves, so that every path of the ads can be tried by hand and in
// tests: the share of requests that fill, the seconds (real time) a request takes to answer,
// the share that fail outright (a network error) and the share of rewarded videos that fail
// to play. Written on the command line as "fill=1,delay=0.5,fail=0,playfail=0".
struct AdSettings {
    double fill = 1.0;
    double delay = 0.5;
    double fail = 0.0;
    double playFail = 0.0;

    // Reads "name=value,..." over these defaults; on a bad piece returns nothing and says why.
    static std::optional<AdSettings> parse(std::string_view text, std::string& error);
};

// The desktop's ad-mediation service. Its ads are our own house ads, shown for real: a banner
// strip at the top of the canvas, a full-screen interstitial card whose close button wakes
// after a short countdown, and a rewarded video that plays for a few seconds with a progress
// bar and closes by itself. Nothing is fetched from anywhere; fill and failures follow the
// settings, drawn from a generator of its own so the game's draws stay as they are.
class LocalAdService final : public AdMediation {
public:
    static constexpr float kInterstitialCloseSeconds = 3.0f;
    static constexpr float kRewardedSeconds = 5.0f;
    // A full-screen ad takes no tap that begins in its first half second.
    static constexpr float kFullScreenGuardSeconds = 0.5f;
    static constexpr float kCanvasPixelsPerDp = 540.0f / 411.0f;  // a common phone's width

    LocalAdService(AdSettings settings, std::uint64_t seed, const Time& time, Trace& trace,
                   int canvasWidth, int canvasHeight);
    ~LocalAdService() override;
    // Takes effect from the next request on.
    void setSettings(const AdSettings& settings);

    Subscription subscribe(Handlers handlers) override;
    void initialize(const std::string& adUnit) override;
    void prepareBannerAdUnits(const std::vector<std::string>& adUnits) override;
    void prepareInterstitialAdUnits(const std::vector<std::string>& adUnits) override;
    void prepareRewardedAdUnits(const std::vector<std::string>& adUnits) override;
    void requestBanner(const std::string& adUnit, float maxWidth, float maxHeight) override;
    void showBanner(const std::string& adUnit, bool shown) override;
    void destroyBanner(const std::string& adUnit) override;
    void requestInterstitial(const std::string& adUnit, const std::string& keywords,
                             const std::string& userKeywords) override;
    void showInterstitial(const std::string& adUnit) override;
    void requestRewarded(const std::string& adUnit) override;
    void showRewarded(const std::string& adUnit) override;

    void frame(float realDelta, Input& input) override;
    bool coversGame() const override;
    void collectDraws(std::vector<UiDraw>& out) const override;

    // Where the service's own controls are on the canvas (for scripts and tests).
    UiRect bannerRect() const;
    UiRect closeRect() const;
    UiRect cardRect() const;
    bool interstitialShowing() const;
    bool closeAwake() const;  // the interstitial's close control answers
    bool rewardedShowing() const;
    bool bannerShowing() const;

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the subscriptions, which may outlive it
};

}  // namespace tw
