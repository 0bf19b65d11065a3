// The local notification and browser services behind their interfaces.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/local/LocalAnalytics.h"
#include "platform/local/LocalBrowser.h"
#include "platform/local/LocalNotifications.h"
#include "platform/sqlite/EventQueue.h"
#include "tests/support/ScratchFile.h"

namespace tw {
namespace {

TEST(LocalNotifications, ScheduledOnesCanBeWithdrawnOneByOneOrAllAtOnce) {
    Time time;
    Trace trace;
    LocalNotifications service(time, trace, std::cerr);
    service.registerChannel({"Notify_ID", "Notification Channel", "Generic notifications",
                             NotificationService::Channel::Importance::High});
    service.registerChannel({"Notify_ID", "Notification Channel", "Generic notifications",
                             NotificationService::Channel::Importance::High});
    EXPECT_EQ(service.channels().size(), 1u) << "registering again replaces";
    const auto in = [](int hours) {
        return NotificationService::Clock::now() + std::chrono::hours(hours);
    };
    const std::int32_t a = service.schedule(
        {"Tumblewick", "a", "small_icon", "large_icon", in(2), "Mission_Notify_ID"});
    const std::int32_t b =
        service.schedule({"Tumblewick", "b", "small_icon", "large_icon", in(24), "Notify_ID"});
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    service.cancel(a);
    service.cancel(a);  // already gone: nothing happens
    ASSERT_EQ(service.pending().size(), 1u);
    EXPECT_EQ(service.pending().begin()->second.text, "b");
    service.cancelAllScheduled();
    EXPECT_TRUE(service.pending().empty());
    EXPECT_FALSE(service.openedWith());
}

TEST(LocalBrowser, OpensOnlyWebAddressesAndOnlyWithAWindow) {
    Time time;
    Trace trace;
    std::ostringstream diag;
    const std::string file = test::scratchFile("browser_trace.jsonl");
    ASSERT_TRUE(trace.open(file, diag));
    LocalBrowser browser(time, trace);
    EXPECT_FALSE(browser.open("https://example.org/privacy")) << "headless opens nothing";
    browser.allowOpening(true);
    EXPECT_FALSE(browser.open("file:///etc/passwd"));
    EXPECT_FALSE(browser.open("-e something"));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"("url":"https://example.org/privacy")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("opened":false)"), std::string::npos) << text;
}

TEST(LocalAnalytics, NothingIsCollectedBeforeCollectionIsOnAndTheLogStaysShort) {
    Time time;
    Trace trace;
    EventQueue queue(std::cerr);
    LocalAnalytics analytics(time, trace, queue);
    analytics.logEvent("early");
    EXPECT_TRUE(analytics.recent().empty());
    analytics.setCollectionEnabled(true);
    for (std::size_t i = 0; i < LocalAnalytics::kKeptEvents + 10; ++i) {
        analytics.logEvent("level_" + std::to_string(i) + "_started");
    }
    analytics.logEvent("main_screen_load", {{"level", std::int64_t(3)}, {"category", "game"}});
    EXPECT_EQ(analytics.recent().size(), LocalAnalytics::kKeptEvents);
    EXPECT_EQ(analytics.recent().back().name, "main_screen_load");
    EXPECT_EQ(std::get<std::int64_t>(analytics.recent().back().parameters[0].value), 3);
}

}  // namespace
}  // namespace tw
