#include "app/App.h"

#include "app/Autopilot.h"
#include "app/ServiceCommands.h"

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/SdlWindow.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"

namespace tw {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // a stalled window must not fast-forward the game
constexpr int kTraceIncomplete = 3;     // the run went on, but its trace could not be written

// Where the art is, and where it was looked for (for the message when it is not there).
struct AssetSearch {
    std::filesystem::path dir;
    std::string searched;
};

AssetSearch findAssets() {
    if (const char* env = std::getenv("TUMBLEWICK_ASSETS"); env != nullptr && *env != '\0') {
        return {env, std::string("the folder TUMBLEWICK_ASSETS names, ") + env};
    }
    const std::filesystem::path exe = executableDir();
    std::string searched;
    for (const auto& candidate : {exe / "assets", exe / "../share/tumblewick/assets"}) {
        std::error_code ec;
        if (!exe.empty() && std::filesystem::is_directory(candidate / "sprites", ec)) {
            return {candidate, candidate.string()};
        }
        searched += candidate.string() + ", ";
    }
    return {TW_SOURCE_ASSETS_DIR, searched + TW_SOURCE_ASSETS_DIR};
}

// A catalogue named on the command line, or the one a chosen level is read from, is checked
// before anything runs: a typo there should stop the run with its reason, not play an empty
// mission. Returns false after saying why on `diag`.
bool checkCatalogue(const CommandLine& cl, const std::filesystem::path& file, std::ostream& diag) {
    if (!cl.missionsFile && !cl.level) {
        return true;  // the shipped catalogue is read at every load, and says so if damaged
    }
    std::string text;
    std::string error;
    mission_data_info catalogue;
    if (!readMissionCatalogue(file, text, catalogue, error)) {
        diag << "tumblewick: the mission catalogue " << file << " " << error << "\n";
        return false;
    }
    const auto count = catalogue.mission_data_info_array.size();
    if (cl.level && *cl.level != kEndlessLevel && std::size_t(*cl.level) >= count) {
        diag << "tumblewick: --level " << *cl.level + 1 << ": the mission catalogue " << file
             << " has " << count << " missions\n";
        return false;
    }
    return true;
}

}  // namespace

void registerGameScenes(Engine& engine, GameSceneOptions options) {
    engine.registerScene(kMenuSceneName, [](Scene& scene) { buildMenuScene(scene); });
    engine.registerScene(kGameSceneName, [options = std::move(options)](Scene& scene) {
        buildGameScene(scene, options);
    });
}

void startGame(Engine& engine) {
    engine.loadScene(kMenuSceneName);
}

int runApp(const CommandLine& cl, std::ostream& out, std::ostream& diag) {
    if (cl.help) {
        out << usageText();
        return 0;
    }
    switch (cl.command) {
        case CommandLine::Command::Events:
            return runEventsCommand(cl, out, diag);
        case CommandLine::Command::Notifications:
            return runNotificationsCommand(cl, out, diag);
        case CommandLine::Command::NotifyDue:
            return runNotifyDueCommand(cl, findAssets().dir, out, diag);
        case CommandLine::Command::Play:
            break;
    }
    std::optional<InputScript> script;
    if (cl.inputFile) {
        std::string error;
        script = InputScript::load(*cl.inputFile, error);
        if (!script) {
            diag << "tumblewick: " << error << "\n";
            return 2;
        }
    }
    GameSceneOptions sceneOptions;
    // The missions are needed headless too, unlike the art: they come from the same folder.
    sceneOptions.missions = cl.missionsFile ? *cl.missionsFile : findAssets().dir / "Missions.json";
    if (!checkCatalogue(cl, sceneOptions.missions, diag)) {
        return 2;
    }
    std::filesystem::path dataDir = cl.dataDir ? *cl.dataDir : defaultDataDir();
    if (dataDir.empty()) {
        diag << "tumblewick: no data folder could be found; settings will not be kept\n";
    }
    SettingsStore store(dataDir.empty() ? std::filesystem::path() : dataDir / "settings.db", diag);

    std::unique_ptr<AudioOut> audio;
    std::unique_ptr<SdlWindow> window;
    if (!cl.headless) {
        // Checked before a window opens: without its art the game would only show boxes.
        const AssetSearch assets = findAssets();
        if (const std::string missing = SdlWindow::missingAssets(assets.dir); !missing.empty()) {
            diag << "tumblewick: the game's art is missing: " << missing << " (searched "
                 << assets.searched
                 << "); set TUMBLEWICK_ASSETS to the folder that holds sprites/, or run with "
                    "--headless, which needs no art\n";
            return 2;
        }
        window = std::make_unique<SdlWindow>("Tumblewick", Engine::kScreenWidth,
                                             Engine::kScreenHeight, assets.dir, diag);
        if (window->status() == SdlWindow::Status::NoDisplay) {
            diag << "tumblewick: no display was found; run with --headless to play without a "
                    "window\n";
            return 2;
        }
        if (!window->ok()) {
            diag << "tumblewick: no window could be opened; run with --headless where there is "
                    "no display\n";
            return 1;
        }
        audio = std::make_unique<MixerAudioOut>();
    } else {
        audio = std::make_unique<SilentAudioOut>();
    }

    const std::uint64_t seed = cl.seed ? *cl.seed : std::random_device{}();
    Engine engine(store, *audio, seed, diag);
    if (!dataDir.empty()) {
        engine.useDataDir(dataDir);
    }
    if (cl.openedFromNotification) {
        engine.notifications().openedFrom(*cl.openedFromNotification);
    }
    if (cl.headless) {
        // 2026-01-01 00:00 UTC: every headless run starts on the same day and hour.
        engine.time().simulateWallClock(Time::WallClock::from_time_t(1767225600));
    }
    if (cl.ads) {
        engine.setAdSettings(*cl.ads);
    }
    if (cl.traceFile && !engine.trace().open(*cl.traceFile, diag)) {
        return 2;
    }
    if (script) {
        engine.setInputScript(std::move(*script));
    }
    Autopilot pilot;
    if (cl.autoplay) {
        engine.setTouchSource([&pilot](Engine& e) { pilot.beforeFrame(e); });
    }
    engine.attachWindow(window.get());
    registerGameScenes(engine, sceneOptions);
    if (cl.level) {
        // Straight into play, as the menu's play button would after storing the same values.
        store.write(keys::kCurrentLevel, *cl.level);
        store.write(keys::kMissionMode, *cl.level == kEndlessLevel ? kEndlessMode : kMissionModeOn);
        engine.loadScene(kGameSceneName);
    } else {
        startGame(engine);
    }

    long long frames = 0;
    auto done = [&] {
        if (engine.quitRequested() || (cl.frames && frames >= *cl.frames)) {
            return true;
        }
        // Headless, real time is simulated too: one 1/60 s step per frame.
        return cl.seconds && engine.time().realTime() + 1e-9 >= *cl.seconds;
    };
    if (cl.headless) {
        if (!cl.frames && !cl.seconds) {
            diag << "tumblewick: running headless until stopped (--seconds or --frames stop it by "
                    "itself)\n";
        }
        // Simulated time: every frame is 1/60 s and nothing waits on the clock.
        while (!done()) {
            engine.frame(kFrameSeconds);
            ++frames;
        }
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!done()) {
            const auto now = Clock::now();
            const float dt =
                std::min(kLongestFrame, std::chrono::duration<float>(now - last).count());
            last = now;
            engine.frame(dt);
            ++frames;
            const auto frameBudget =
                std::chrono::duration<double>(1.0 / engine.time().targetFrameRate);
            const auto spent = Clock::now() - now;
            if (spent < frameBudget) {
                std::this_thread::sleep_for(frameBudget - spent);
            }
        }
        if (cl.screenshotFile && !window->saveScreenshot(*cl.screenshotFile)) {
            diag << "tumblewick: could not save the screenshot " << *cl.screenshotFile << "\n";
        }
    }
    out << "tumblewick: " << frames << " frames, " << engine.time().realTime() << " s, "
        << engine.time().gameTime() << " s of game time, seed " << seed << "\n";
    if (engine.trace().failed()) {
        return kTraceIncomplete;  // the message went out when the write failed
    }
    return 0;
}

}  // namespace tw
