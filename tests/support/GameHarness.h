#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "missions/InGameMissionDetails.h"
#include "missions/MissionFields.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/SoundBank.h"
#include "platform/Time.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "screens/ButtonHandler.h"

namespace tw::test {

// The real game scene in a headless engine: fixed seed, private in-memory settings, silent
// audio that keeps what it would have played, and taps through the same touch list a
// player's fingers use.
class GameHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // With `pressPlay` the introduction page is played through at once, as a player would
    // tap it, so the run is live from the first frame.
    explicit GameHarness(std::uint64_t seed = 1, int missionMode = kEndlessMode,
                         MissionFields mission = {}, bool pressPlay = true)
        : store_({}, diag_), engine_(store_, audio_, seed, diag_, &sharedSounds()) {
        options_.fixedMission = std::move(mission);
        start(missionMode, pressPlay);
    }

    // The mission of `level` (0-based) read from a catalogue file, as the game reads it.
    GameHarness(std::uint64_t seed, int missionMode, std::filesystem::path catalogue, int level,
                bool pressPlay = true)
        : store_({}, diag_), engine_(store_, audio_, seed, diag_, &sharedSounds()) {
        options_.missions = std::move(catalogue);
        store_.write(keys::kCurrentLevel, level);
        start(missionMode, pressPlay);
    }

    // What the briefing's and the introduction page's play buttons do, if they are up.
    void playIntroPage() {
        GameObject* briefing = scene().findAny("Mission_Details_Screen_Panel");
        if (briefing != nullptr && briefing->activeInHierarchy()) {
            parts.briefing->InGamePlayButton();
        }
        GameObject* intro = scene().findAny("Mission_Detail_Screen_Panel");
        if (intro != nullptr && intro->activeInHierarchy()) {
            parts.buttons->Tap_to_Play_ingame();
            audio_.clearLog();  // its click is not part of the run
        }
    }
    // Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.frame(kFrame);
        }
    }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    // Runs frames until `done` holds (checked after each frame); false if it never did.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 60 * 120) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_.frame(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // A touch that begins in the next frame at pixel (x, y).
    void touch(float x, float y = 480.0f, int finger = 0, TouchPhase phase = TouchPhase::Began) {
        pending_.push_back({finger, phase, {x, y}});
    }
    void tapLeft() { touch(100.0f); }
    void tapRight() { touch(440.0f); }

    // The next completed bounce (the player's count goes up); false if none within maxFrames.
    bool nextBounce(int maxFrames = 600) {
        const int before = ball().brickBounce;
        return runUntil([&] { return ball().brickBounce > before; }, maxFrames);
    }

    TestBall& ball() const { return *parts.testBall; }
    Scene& scene() { return *engine_.scene(); }
    Engine& engine() { return engine_; }
    SettingsStore& store() { return store_; }
    SilentAudioOut& audio() { return audio_; }
    Time& time() { return engine_.time(); }
    std::string diagnostics() const { return diag_.str(); }

    // The synthesised clips are the same for every harness: made once per test program.
    static SoundBank& sharedSounds() {
        static SoundBank bank;
        return bank;
    }

    GameSceneParts parts;
    int loads = 0;
    std::function<void(Engine&)> touchSource;  // extra touches every frame (an autopilot)

private:
    void start(int missionMode, bool pressPlay) {
        store_.write(keys::kMissionMode, missionMode);
        engine_.registerScene(kGameSceneName, [this](Scene& scene) {
            parts = buildGameScene(scene, options_);
            ++loads;
        });
        engine_.setTouchSource([this](Engine& e) {
            for (const Touch& t : pending_) {
                e.input().inject(t);
            }
            pending_.clear();
            if (touchSource) {
                touchSource(e);
            }
        });
        engine_.loadScene(kGameSceneName);
        if (pressPlay) {
            playIntroPage();
        }
    }

    std::ostringstream diag_;
    SettingsStore store_;
    SilentAudioOut audio_;
    Engine engine_;
    GameSceneOptions options_;
    std::vector<Touch> pending_;
};

}  // namespace tw::test
