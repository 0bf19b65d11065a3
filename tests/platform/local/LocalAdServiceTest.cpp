// The local ad service: outcomes on later frames, fill and failures by setting, the
// full-screen ads a player sees and closes, and the game standing still behind them.
#include "platform/local/LocalAdService.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kUnit = "0123456789abcdef0123456789abcdef";

struct AdRig {
    explicit AdRig(AdSettings settings = {}) : ads(settings, 7, time, trace, 540, 960) {
        subscription = ads.subscribe(record());
    }

    AdMediation::Handlers record() {
        AdMediation::Handlers h;
        auto log = [this](std::string what) { events.push_back(std::move(what)); };
        h.sdkInitialized = [log](const std::string&) { log("initialized"); };
        h.bannerLoaded = [log](const std::string&, float) { log("banner loaded"); };
        h.interstitialFailed = [log](const std::string&, const std::string& e) {
            log("interstitial failed: " + e);
        };
        h.interstitialShown = [log](const std::string&) { log("interstitial shown"); };
        h.interstitialClicked = [log](const std::string&) { log("interstitial clicked"); };
        h.interstitialDismissed = [log](const std::string&) { log("interstitial dismissed"); };
        h.rewardedLoaded = [log](const std::string&) { log("rewarded loaded"); };
        h.rewardedFailed = [log](const std::string&, const std::string& e) {
            log("rewarded failed: " + e);
        };
        h.rewardedShown = [log](const std::string&) { log("rewarded shown"); };
        h.rewardedFailedToPlay = [log](const std::string&, const std::string&) {
            log("rewarded failed to play");
        };
        h.rewardedReward = [log](const std::string&, const std::string&, float) {
            log("rewarded reward");
        };
        h.rewardedClosed = [log](const std::string&) { log("rewarded closed"); };
        return h;
    }

    // One frame, with optional touches of finger 0.
    void frame(std::vector<Touch> touches = {}) {
        input.beginFrame();
        for (const Touch& t : touches) {
            input.inject(t);
        }
        input.endEvents();
        ads.frame(kFrame, input);
        time.advanceFrozen(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void tap(Vec2 at) {
        frame({{0, TouchPhase::Began, at}});
        frame({{0, TouchPhase::Ended, at}});
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

    Time time;
    Trace trace;
    Input input{540, 960};
    LocalAdService ads;
    AdMediation::Subscription subscription;
    std::vector<std::string> events;
};

TEST(LocalAds, SettingsReadFromTheCommandLineText) {
    std::string error;
    const auto s = AdSettings::parse("fill=0.5,delay=2,fail=0,playfail=1", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->fill, 0.5);
    EXPECT_EQ(s->delay, 2.0);
    EXPECT_EQ(s->playFail, 1.0);
    for (const char* bad : {"fill=2", "fill=-0", "delay=inf", "fill", "speed=1", "fill=0x1",
                            "fill=1,", "delay=61", "fail=nan", "", ",", "fill=1,,delay=2",
                            ",fill=1", "fill=0.5,fill=1", "delay=1,fill=0,delay=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AdSettings::parse(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(LocalAds, OutcomesArriveOnALaterFrameAfterTheDelay) {
    AdRig rig(AdSettings{.fill = 1, .delay = 0.5});
    rig.ads.initialize(kUnit);
    rig.ads.requestRewarded(kUnit);
    EXPECT_TRUE(rig.take().empty()) << "never inside the call";
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"initialized"});
    rig.frames(28);
    EXPECT_TRUE(rig.take().empty());
    rig.frames(2);
    EXPECT_EQ(rig.take(), std::vector<std::string>{"rewarded loaded"});
}

TEST(LocalAds, FillAndFailureFollowTheSettings) {
    struct Case {
        AdSettings settings;
        const char* interstitial;  // what the request answers (nothing when it loads)
        const char* rewarded;
    };
    const Case cases[] = {
        {{.fill = 1, .delay = 0}, nullptr, "rewarded loaded"},
        {{.fill = 0, .delay = 0}, "interstitial failed: No fill", "rewarded failed: No fill"},
        {{.fill = 1, .delay = 0, .fail = 1},
         "interstitial failed: Network error",
         "rewarded failed: Network error"},
    };
    for (const Case& c : cases) {
        AdRig rig(c.settings);
        rig.ads.requestInterstitial(kUnit, "", "");
        rig.ads.requestRewarded(kUnit);
        rig.frame();
        std::vector<std::string> expected;
        if (c.interstitial != nullptr) {
            expected.push_back(c.interstitial);
        }
        expected.push_back(c.rewarded);
        EXPECT_EQ(rig.take(), expected);
    }
}

TEST(LocalAds, TheInterstitialClosesOnlyAfterItsCountdownAndTheGameWaitsBehindIt) {
    AdRig rig(AdSettings{.delay = 0});
    rig.ads.showInterstitial(kUnit);  // nothing loaded: nothing shows
    EXPECT_FALSE(rig.ads.coversGame());
    rig.ads.requestInterstitial(kUnit, "", "");
    rig.frame();
    rig.ads.showInterstitial(kUnit);
    EXPECT_TRUE(rig.ads.coversGame());
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"interstitial shown"});

    const Vec2 close = rig.ads.closeRect().center();
    rig.tap(close);  // still counting down
    EXPECT_TRUE(rig.ads.coversGame());
    EXPECT_TRUE(rig.input.claimed(0)) << "nothing behind the ad is touched";
    rig.frames(int(LocalAdService::kFullScreenGuardSeconds * 60));  // past its first taps
    rig.tap(rig.ads.cardRect().center());
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"interstitial clicked"});
    rig.frames(int(LocalAdService::kInterstitialCloseSeconds * 60));
    rig.tap(close);
    EXPECT_FALSE(rig.ads.coversGame());
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"interstitial dismissed"});
}

TEST(LocalAds, TheRewardedVideoPlaysItsSecondsThenRewardsAndCloses) {
    AdRig rig(AdSettings{.delay = 0});
    rig.ads.requestRewarded(kUnit);
    rig.frame();
    rig.take();
    rig.ads.showRewarded(kUnit);
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"rewarded shown"});
    rig.tap({270, 480});  // a video cannot be skipped
    rig.frames(int(LocalAdService::kRewardedSeconds * 60) - 4);
    EXPECT_TRUE(rig.ads.coversGame());
    rig.frames(3);
    EXPECT_FALSE(rig.ads.coversGame());
    EXPECT_EQ(rig.take(), (std::vector<std::string>{"rewarded reward", "rewarded closed"}));

    // Shown once per load: a second show without a new request shows nothing.
    rig.ads.showRewarded(kUnit);
    EXPECT_FALSE(rig.ads.coversGame());

    AdRig broken(AdSettings{.delay = 0, .playFail = 1});
    broken.ads.requestRewarded(kUnit);
    broken.frame();
    broken.take();
    broken.ads.showRewarded(kUnit);
    broken.frame();
    EXPECT_FALSE(broken.ads.coversGame());
    EXPECT_EQ(broken.take(), std::vector<std::string>{"rewarded failed to play"});
}

TEST(LocalAds, AGoneSubscriberHearsNothingAndABannerTapIsTheBanners) {
    AdRig rig(AdSettings{.delay = 0});
    rig.ads.requestBanner(kUnit, 300, 50);
    rig.frame();
    EXPECT_EQ(rig.take(), std::vector<std::string>{"banner loaded"});
    rig.ads.showBanner(kUnit, true);
    rig.frame({{0, TouchPhase::Began, rig.ads.bannerRect().center()}});
    EXPECT_TRUE(rig.input.claimed(0));
    rig.frame({{0, TouchPhase::Ended, rig.ads.bannerRect().center()}});

    rig.subscription.reset();
    rig.ads.requestRewarded(kUnit);
    rig.frame();
    EXPECT_TRUE(rig.take().empty());
}

TEST(LocalAds, TheSceneStandsStillWhileAFullScreenAdIsUp) {
    std::ostringstream diag;
    SettingsStore store({}, diag);
    SilentAudioOut audio;
    Engine engine(store, audio, 1, diag);
    engine.setAdSettings(AdSettings{.delay = 0});
    engine.registerScene("s", [](Scene&) {});
    engine.loadScene("s");
    engine.ads().requestRewarded(kUnit);
    engine.frame(kFrame);
    engine.ads().showRewarded(kUnit);
    const double game0 = engine.time().gameTime();
    const double real0 = engine.time().realTime();
    for (int i = 0; i < 60; ++i) {
        engine.frame(kFrame);
    }
    EXPECT_EQ(engine.time().gameTime(), game0);
    EXPECT_NEAR(engine.time().realTime() - real0, 1.0, 1e-4);
    for (int i = 0; i < 6 * 60; ++i) {
        engine.frame(kFrame);
    }
    EXPECT_GT(engine.time().gameTime(), game0) << "the video closed by itself";
}

}  // namespace
}  // namespace tw
