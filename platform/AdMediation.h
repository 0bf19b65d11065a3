#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class Input;
struct UiDraw;

// The ad-mediation service as the game sees it: banner, interstitial and rewarded-video ads
// by ad-unit identifier. Every outcome is reported later through the subscribed handlers, on
// the main thread, never inside the call that caused it. The service outlives scenes; a
// scene's controller subscribes for as long as it lives.
//
// The last four operations are the engine's side of it: a full-screen ad covers the game (the
// scene does not advance behind it) and takes the touches; what the service shows itself is
// drawn over everything else. A phone port's adapter to a real SDK draws nothing itself.
class AdMediation {
public:
    // Every handler may be left empty. Each takes the ad-unit identifier first.
    struct Handlers {
        std::function<void(const std::string&)> sdkInitialized;
        std::function<void(const std::string&, float height)> bannerLoaded;
        std::function<void(const std::string&, const std::string& error)> interstitialFailed;
        std::function<void(const std::string&)> interstitialShown;
        std::function<void(const std::string&)> interstitialClicked;
        std::function<void(const std::string&)> interstitialDismissed;
        std::function<void(const std::string&)> interstitialExpired;
        std::function<void(const std::string&)> rewardedLoaded;
        std::function<void(const std::string&, const std::string& error)> rewardedFailed;
        std::function<void(const std::string&)> rewardedExpired;
        std::function<void(const std::string&)> rewardedShown;
        std::function<void(const std::string&)> rewardedClicked;
        std::function<void(const std::string&, const std::string& error)> rewardedFailedToPlay;
        std::function<void(const std::string&, const std::string& label, float amount)>
            rewardedReward;
        std::function<void(const std::string&)> rewardedClosed;
        std::function<void(const std::string&)> rewardedLeavingApplication;
    };

    // Handlers stay subscribed while the subscription lives.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
        Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
            other.cancel_ = nullptr;
        }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                cancel_ = std::move(other.cancel_);
                other.cancel_ = nullptr;
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset() {
            if (cancel_) {
                cancel_();
                cancel_ = nullptr;
            }
        }

    private:
        std::function<void()> cancel_;
    };

    static constexpr float kBannerWidth = 300.0f;  // density-independent pixels
    static constexpr float kBannerHeight = 50.0f;

    virtual ~AdMediation() = default;

    virtual Subscription subscribe(Handlers handlers) = 0;
    virtual void initialize(const std::string& adUnit) = 0;
    virtual void prepareBannerAdUnits(const std::vector<std::string>& adUnits) = 0;
    virtual void prepareInterstitialAdUnits(const std::vector<std::string>& adUnits) = 0;
    virtual void prepareRewardedAdUnits(const std::vector<std::string>& adUnits) = 0;
    // Always at the top centre, at most `maxWidth` x `maxHeight`.
    virtual void requestBanner(const std::string& adUnit, float maxWidth, float maxHeight) = 0;
    virtual void showBanner(const std::string& adUnit, bool shown) = 0;
    virtual void destroyBanner(const std::string& adUnit) = 0;
    virtual void requestInterstitial(const std::string& adUnit, const std::string& keywords,
                                     const std::string& userKeywords) = 0;
    virtual void showInterstitial(const std::string& adUnit) = 0;
    virtual void requestRewarded(const std::string& adUnit) = 0;
    virtual void showRewarded(const std::string& adUnit) = 0;

    // Engine side: delivers due events, and lets a shown ad take the frame's touches.
    virtual void frame(float realDelta, Input& input) = 0;
    virtual bool coversGame() const = 0;
    virtual void collectDraws(std::vector<UiDraw>& out) const = 0;
};

}  // namespace tw
