#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/AdMediation.h"
#include "platform/Component.h"

namespace tw {

// The advertising controller of the game scene: a banner from the sixth level on, an
// interstitial preloaded from the fourth, interstitials when the end screens ask, and the
// rewarded video that pays for a continue.
class Ad_Manager final : public Component {
public:
    // Our own ad-unit identifiers.
    static constexpr const char* kBannerUnit = "3f9c2a7d5e1b4c8f9a6d2e7b1c5f8a3d";
    static constexpr const char* kInterstitialUnit = "8b1e6f3a9c2d7e5b4a1f8c6d3e9b2a7f";
    static constexpr const char* kRewardedUnit = "c4d8a2f7e1b9c3a6d5f2e8b7a4c1d9e6";

    Ad_Manager() = default;
    // The controller goes with its scene; the banner it asked for goes with it, so each load
    // of the game scene asks for a new one.
    ~Ad_Manager() override;

    void onLoad() override;
    void onStart() override;

    void display_banner_ad();
    void display_Interstitial_Ad();
    void Request_Rewarded_Ad();
    void display_rewarded_Ad();

    void OnSdkInitializedEvent(const std::string& adUnitId);
    void OnAdLoadedEvent(const std::string& adUnitId, float xyz);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialShownEvent(const std::string& adUnitId);
    void OnInterstitialClickedEvent(const std::string& adUnitId);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnInterstitialExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoExpiredEvent(const std::string& adUnitId);
    void OnRewardedVideoShownEvent(const std::string& adUnitId);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                            float amount);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId);
    void OnRewardedVideoLeavingApplicationEvent(const std::string& adUnitId);

    std::array<std::string, 1> AdUnitId_Banner{kBannerUnit};
    std::array<std::string, 1> AdUnitID_Interstitial{kInterstitialUnit};
    std::array<std::string, 1> AdUnitID_Rewarded{kRewardedUnit};
    bool rewarded_ad_Available = false;
    bool rewarded_ad_Shown = false;
    std::int32_t current_level = 0;

private:
    AdMediation* ads_ = nullptr;  // the service outlives every scene
    AdMediation::Subscription subscription_;
};

}  // namespace tw
