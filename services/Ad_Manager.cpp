#include "services/Ad_Manager.h"

#include <ostream>

#include "missions/StoredKeys.h"
#include "platform/AnalyticsService.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "screens/ButtonHandler.h"
#include "screens/GUIHandler.h"

namespace tw {

namespace {
constexpr std::int32_t kBannerFromLevel = 6;
constexpr std::int32_t kInterstitialFromLevel = 4;
}  // namespace

Ad_Manager::~Ad_Manager() {
    if (ads_ != nullptr) {
        ads_->destroyBanner(AdUnitId_Banner[0]);
    }
}

void Ad_Manager::onLoad() {
    ads_ = &scene().ads();
    AdMediation::Handlers h;
    using S = const std::string&;
    h.sdkInitialized = [this](S unit) { OnSdkInitializedEvent(unit); };
    h.bannerLoaded = [this](S unit, float height) { OnAdLoadedEvent(unit, height); };
    h.interstitialFailed = [this](S unit, S error) { OnInterstitialFailedEvent(unit, error); };
    h.interstitialShown = [this](S unit) { OnInterstitialShownEvent(unit); };
    h.interstitialClicked = [this](S unit) { OnInterstitialClickedEvent(unit); };
    h.interstitialDismissed = [this](S unit) { OnInterstitialDismissedEvent(unit); };
    h.interstitialExpired = [this](S unit) { OnInterstitialExpiredEvent(unit); };
    h.rewardedLoaded = [this](S unit) { OnRewardedVideoLoadedEvent(unit); };
    h.rewardedFailed = [this](S unit, S error) { OnRewardedVideoFailedEvent(unit, error); };
    h.rewardedExpired = [this](S unit) { OnRewardedVideoExpiredEvent(unit); };
    h.rewardedShown = [this](S unit) { OnRewardedVideoShownEvent(unit); };
    h.rewardedClicked = [this](S unit) { OnRewardedVideoClickedEvent(unit); };
    h.rewardedFailedToPlay = [this](S unit, S error) {
        OnRewardedVideoFailedToPlayEvent(unit, error);
    };
    h.rewardedReward = [this](S unit, S label, float amount) {
        OnRewardedVideoReceivedRewardEvent(unit, label, amount);
    };
    h.rewardedClosed = [this](S unit) { OnRewardedVideoClosedEvent(unit); };
    h.rewardedLeavingApplication = [this](S unit) { OnRewardedVideoLeavingApplicationEvent(unit); };
    subscription_ = ads_->subscribe(std::move(h));
}

void Ad_Manager::onStart() {
    current_level = plusOneHeld(scene().store().read(keys::kCurrentLevel));
    ads_->initialize(AdUnitId_Banner[0]);
    ads_->prepareBannerAdUnits({AdUnitId_Banner.begin(), AdUnitId_Banner.end()});
    ads_->prepareInterstitialAdUnits({AdUnitID_Interstitial.begin(), AdUnitID_Interstitial.end()});
    if (current_level >= kBannerFromLevel) {
        ads_->requestBanner(AdUnitId_Banner[0], AdMediation::kBannerWidth,
                            AdMediation::kBannerHeight);
    }
    if (current_level >= kInterstitialFromLevel) {
        ads_->requestInterstitial(AdUnitID_Interstitial[0], "", "");
    }
    ads_->prepareRewardedAdUnits({AdUnitID_Rewarded.begin(), AdUnitID_Rewarded.end()});
}

void Ad_Manager::display_banner_ad() {
    scene().diag() << "Displaying Banner\n";
    ads_->showBanner(AdUnitId_Banner[0], true);
}

void Ad_Manager::display_Interstitial_Ad() {
    ads_->showInterstitial(AdUnitID_Interstitial[0]);
    scene().analytics().logEvent("Interstitial_Displayed_level" + std::to_string(current_level));
}

void Ad_Manager::Request_Rewarded_Ad() {
    ads_->requestRewarded(AdUnitID_Rewarded[0]);
}

void Ad_Manager::display_rewarded_Ad() {
    if (rewarded_ad_Available && !rewarded_ad_Shown) {
        ads_->showRewarded(AdUnitID_Rewarded[0]);
        rewarded_ad_Shown = true;
        if (GameObject* adBreak = scene().find("Ad_Break_Pannel")) {
            adBreak->setActive(false);
        }
    }
    scene().analytics().logEvent("Rewarded_Video_Displayed");
}

void Ad_Manager::OnSdkInitializedEvent(const std::string& /*adUnitId*/) {}

void Ad_Manager::OnAdLoadedEvent(const std::string& /*adUnitId*/, float /*xyz*/) {
    display_banner_ad();
}

// A failed or expired interstitial is asked for again at once, with no limit; the service
// answers on a later frame, so this never spins within one frame.
void Ad_Manager::OnInterstitialFailedEvent(const std::string& /*adUnitId*/,
                                           const std::string& /*error*/) {
    ads_->requestInterstitial(AdUnitID_Interstitial[0], "", "");
}

void Ad_Manager::OnInterstitialShownEvent(const std::string& /*adUnitId*/) {}

void Ad_Manager::OnInterstitialClickedEvent(const std::string& /*adUnitId*/) {
    scene().analytics().logEvent("Interstitial_Clicked_level" + std::to_string(current_level));
    ads_->requestInterstitial(AdUnitID_Interstitial[0], "", "");
}

void Ad_Manager::OnInterstitialDismissedEvent(const std::string& /*adUnitId*/) {
    ads_->requestInterstitial(AdUnitID_Interstitial[0], "", "");
    scene().analytics().logEvent("Interstitial_Dismissed_level" + std::to_string(current_level));
}

void Ad_Manager::OnInterstitialExpiredEvent(const std::string& /*adUnitId*/) {
    ads_->requestInterstitial(AdUnitID_Interstitial[0], "", "");
}

void Ad_Manager::OnRewardedVideoLoadedEvent(const std::string& /*adUnitId*/) {
    rewarded_ad_Available = true;
    const GameObject* adBreak = scene().find("Ad_Break_Pannel");
    if (adBreak != nullptr && adBreak->activeInHierarchy()) {
        display_rewarded_Ad();
    }
}

void Ad_Manager::OnRewardedVideoFailedEvent(const std::string& /*adUnitId*/,
                                            const std::string& /*error*/) {
    if (const GameObject* canvas = scene().find("Canvas")) {
        if (auto* buttons = canvas->getComponent<ButtonHandler>()) {
            buttons->Re_Ad_LoadFailed();
        }
    }
}

void Ad_Manager::OnRewardedVideoExpiredEvent(const std::string& /*adUnitId*/) {}

void Ad_Manager::OnRewardedVideoShownEvent(const std::string& /*adUnitId*/) {
    const GameObject* guiObject = scene().find("GUIHandler");
    GUIHandler* gui = guiObject != nullptr ? guiObject->getComponent<GUIHandler>() : nullptr;
    if (gui == nullptr) {
        return;
    }
    if (GameObject* offer = gui->Finish_Mission_Panel_Buttons[2]) {
        offer->setActive(false);
    }
    gui->Continue_Used();
}

void Ad_Manager::OnRewardedVideoClickedEvent(const std::string& /*adUnitId*/) {}

void Ad_Manager::OnRewardedVideoFailedToPlayEvent(const std::string& /*adUnitId*/,
                                                  const std::string& /*error*/) {
    // Looked up by name whether or not it is shown: find() only sees shown objects.
    if (GameObject* text = scene().findAny("Check_Network_Text")) {
        text->setActive(true);
    }
}

void Ad_Manager::OnRewardedVideoReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                    const std::string& /*label*/,
                                                    float /*amount*/) {}

void Ad_Manager::OnRewardedVideoClosedEvent(const std::string& /*adUnitId*/) {}

void Ad_Manager::OnRewardedVideoLeavingApplicationEvent(const std::string& /*adUnitId*/) {}

}  // namespace tw
