#pragma once

#include <sstream>
#include <string>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/SoundBank.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/local/LocalAdService.h"
#include "platform/local/LocalAnalytics.h"
#include "platform/local/LocalBrowser.h"
#include "platform/local/LocalNotifications.h"
#include "platform/local/LocalSocialAnalytics.h"
#include "platform/sqlite/EventQueue.h"

namespace tw::test {

// A bare scene with its own headless services, for engine tests.
struct SceneRig {
    explicit SceneRig(float frameSeconds = 1.0f / 60.0f) : frame(frameSeconds) {}

    void frames(int n, float dt = 0.0f) {
        for (int i = 0; i < n; ++i) {
            scene.frame(dt > 0.0f ? dt : frame);
        }
    }

    float frame;
    std::ostringstream diag;
    Time time;
    Input input{540, 960};
    Random random;
    SettingsStore store{{}, diag};
    SilentAudioOut audio;
    SoundBank sounds;
    Trace trace;
    LocalAdService ads{AdSettings{}, 1, time, trace, 540, 960};
    EventQueue events{diag};
    LocalAnalytics analytics{time, trace, events};
    LocalSocialAnalytics social{time, trace, events};
    LocalNotifications notifications{time, trace, diag};
    LocalBrowser browser{time, trace};
    Scene scene{"test",
                Services{time, input, random, store, audio, sounds, trace, ads, analytics, social,
                         notifications, browser, diag, [](const std::string&) {}, [] {}}};
};

}  // namespace tw::test
