#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawTypes.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Random.h"
#include "platform/SoundBank.h"
#include "platform/Time.h"
#include "platform/TipsSeen.h"
#include "platform/Trace.h"
#include "platform/local/LocalAdService.h"
#include "platform/local/LocalAnalytics.h"
#include "platform/local/LocalBrowser.h"
#include "platform/local/LocalNotifications.h"
#include "platform/local/LocalSocialAnalytics.h"
#include "platform/sqlite/EventQueue.h"

namespace tw {

class AudioOut;
class Scene;
class SdlWindow;
class SettingsStore;

// Owns the platform services and the current scene, loads scenes by name and runs frames.
// With no window it is the headless engine: nothing is drawn and nothing waits on the clock.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    static constexpr int kScreenWidth = 540;
    static constexpr int kScreenHeight = 960;

    // `sounds` may be shared by several engines (tests make many); by default each engine
    // keeps its own.
    Engine(SettingsStore& store, AudioOut& audio, std::uint64_t seed, std::ostream& diag,
           SoundBank* sounds = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void registerScene(const std::string& name, SceneBuilder builder);
    // Loads at once when no scene is running, otherwise at the end of the current frame.
    void loadScene(const std::string& name);

    void attachWindow(SdlWindow* window) {
        window_ = window;
        browser_.allowOpening(window != nullptr);
    }
    // A replay puts its own input in the window's place; the window still draws and closes.
    void ignoreWindowInput(bool ignore) { ignoreWindowInput_ = ignore; }
    void setInputScript(InputScript script) { script_ = std::move(script); }
    // Called every frame after the window's and the script's touches, before the scene runs:
    // a place to add touches of one's own (an autopilot, a test).
    void setTouchSource(std::function<void(Engine&)> source) { touchSource_ = std::move(source); }
    Trace& trace() { return trace_; }
    // The ad service every scene talks to: the local one, here with these settings (from the
    // next request on).
    void setAdSettings(const AdSettings& settings) { ads_.setSettings(settings); }
    LocalAdService& ads() { return ads_; }
    LocalAnalytics& analytics() { return analytics_; }
    LocalSocialAnalytics& social() { return social_; }
    LocalNotifications& notifications() { return notifications_; }
    TipsSeen& tips() { return tips_; }
    LocalBrowser& browser() { return browser_; }
    EventQueue& events() { return events_; }
    // Keeps the analytics queue (events.db) and the notification schedule (notifications.db)
    // in `dir` from now on; without it both live in memory. Call before the first scene.
    void useDataDir(const std::filesystem::path& dir);

    // One frame of `realDelta` seconds: input, the scene's hooks, a pending scene load, and
    // drawing when there is a window.
    void frame(float realDelta);
    bool quitRequested() const { return quit_; }

    Scene* scene() { return scene_.get(); }
    // Counts scene loads: a new scene may reuse the old one's address.
    long long sceneLoads() const { return sceneLoads_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SettingsStore& store() { return store_; }
    AudioOut& audio() { return audio_; }
    std::ostream& diag() { return diag_; }

private:
    void doLoad(const std::string& name);
    void draw();
    void drawUi(const UiDraw& u);
    InputScript::Buttons scriptButtons();

    SettingsStore& store_;
    AudioOut& audio_;
    std::ostream& diag_;
    Time time_;
    Input input_;
    Random random_;
    SoundBank ownSounds_;
    SoundBank& sounds_;
    Trace trace_;
    LocalAdService ads_;  // outlives every scene, as the analytics do
    EventQueue events_{diag_};
    LocalAnalytics analytics_{time_, trace_, events_};
    LocalSocialAnalytics social_{time_, trace_, events_};
    LocalNotifications notifications_{time_, trace_, diag_};
    LocalBrowser browser_{time_, trace_};
    TipsSeen tips_{diag_};
    std::optional<InputScript> script_;
    InputScript::Buttons scriptButtons_;  // how its presses find their buttons
    std::function<void(Engine&)> touchSource_;
    SdlWindow* window_ = nullptr;
    bool ignoreWindowInput_ = false;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingLoad_;
    bool quit_ = false;
    long long sceneLoads_ = 0;
    std::vector<InputEvent> inputEvents_;
    std::vector<SpriteDraw> sprites_;  // draw lists, reused from frame to frame
    std::vector<UiDraw> ui_;
};

}  // namespace tw
