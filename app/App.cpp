#include "app/App.h"

#include "app/Autopilot.h"
#include "app/Bot.h"
#include "app/ServiceCommands.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/DecimalText.h"
#include "platform/Engine.h"
#include "platform/Excerpt.h"
#include "platform/FrameLoop.h"
#include "platform/Paths.h"
#include "platform/RunRecorder.h"
#include "platform/RunReplay.h"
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
constexpr int kTraceIncomplete =
    3;  // the run went on, but its trace or recording could not be written

// Where the art is, where it was looked for and how to name another folder (for the message
// when it is not there).
struct AssetSearch {
    std::filesystem::path dir;
    std::string searched;
    std::string hint;
};

// --assets, then TUMBLEWICK_ASSETS, then next to the executable (a portable unpack, then an
// installed layout), then the install prefix the build was configured for. The source tree
// is looked in only by a binary running from the build tree it was built in, so an installed
// or copied game never reads a file from where it was built.
AssetSearch findAssets(const std::optional<std::filesystem::path>& named) {
    if (named) {
        return {*named, "the folder --assets names, " + named->string(),
                "name the folder that holds sprites/ with --assets"};
    }
    const std::string hint =
        "set TUMBLEWICK_ASSETS or --assets to the folder that holds sprites/, or run with "
        "--headless, which needs no art";
    if (const char* env = std::getenv("TUMBLEWICK_ASSETS"); env != nullptr && *env != '\0') {
        return {env, std::string("the folder TUMBLEWICK_ASSETS names, ") + env, hint};
    }
    const std::filesystem::path exe = executableDir();
    std::vector<std::filesystem::path> candidates;
    if (!exe.empty()) {
        candidates = {exe / "assets", exe / "../share/tumblewick/assets"};
        // Compared by name, so that an installed game does not even look at the build tree.
        if ((exe / "").lexically_normal() ==
            (std::filesystem::path(TW_BUILD_DIR) / "").lexically_normal()) {
            candidates.emplace_back(TW_SOURCE_ASSETS_DIR);
        }
    }
    candidates.emplace_back(TW_INSTALLED_ASSETS_DIR);
    std::string searched;
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate / "sprites", ec)) {
            return {candidate, candidate.string(), hint};
        }
        searched += (searched.empty() ? "" : ", ") + candidate.string();
    }
    return {candidates.back(), searched, hint};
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

// The stored values a run starts from: a recording keeps them, a replay starts from them.
constexpr const char* kStoredKeys[] = {keys::kMissionMode, keys::kCurrentLevel, keys::kHighScore,
                                       keys::kForcedAdCounter, keys::kVolume};

// The ad settings as --ads takes them, each number written so that it reads back the same.
std::string adsText(const AdSettings& ads) {
    auto number = [](double value) { return shortestFixed(value); };
    return "fill=" + number(ads.fill) + ",delay=" + number(ads.delay) +
           ",fail=" + number(ads.fail) + ",playfail=" + number(ads.playFail);
}

// Fills in what a recording fixes (seed, level, ads, catalogue) as if it had been typed.
// Returns false after saying why on `diag`.
bool takeRecordedStart(const RunReplay& replay, const std::filesystem::path& file, CommandLine& run,
                       std::ostream& diag) {
    const RunStart& start = replay.start();
    for (const auto& [key, value] : start.settings) {
        if (std::find_if(std::begin(kStoredKeys), std::end(kStoredKeys),
                         // Named in the capture: clang 14 cannot capture a structured binding.
                         [&name = key](const char* k) { return name == k; }) ==
            std::end(kStoredKeys)) {
            diag << "tumblewick: " << file.string() << ": the setting " << quotedExcerpt(key)
                 << " is not one the game keeps\n";
            return false;
        }
    }
    for (const char* key : kStoredKeys) {
        if (std::none_of(start.settings.begin(), start.settings.end(),
                         [&](const auto& kv) { return kv.first == key; })) {
            diag << "tumblewick: " << file.string() << ": the recording has no setting " << key
                 << "\n";
            return false;
        }
    }
    std::string why;
    run.seed = start.seed;
    run.level = start.level;
    run.ads = AdSettings::parse(start.ads, why);  // checked when the recording was read
    if (!start.missions.empty()) {
        run.missionsFile = start.missions;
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

std::filesystem::path shippedMissionCatalogue(const std::optional<std::filesystem::path>& assets) {
    return findAssets(assets).dir / "Missions.json";
}

void startGame(Engine& engine) {
    engine.loadScene(kMenuSceneName);
}

// Everything a run holds from its set-up to its end, in the order it is made.
struct App::State {
    State(const CommandLine& commandLine, std::ostream& o, std::ostream& d)
        : cl(commandLine), run(commandLine), out(o), diag(d) {}
    const CommandLine cl;
    std::optional<RunReplay> replay;
    CommandLine run;  // what this run is, with what a recording fixes filled in
    std::ostream& out;
    std::ostream& diag;
    std::unique_ptr<SettingsStore> ownStore;
    std::unique_ptr<AudioOut> audio;
    std::unique_ptr<SdlWindow> window;
    std::uint64_t seed = 0;
    std::unique_ptr<Engine> ownEngine;
    std::unique_ptr<RunRecorder> ownRecorder;
    long long frames = 0;
    Autopilot pilot;
    std::optional<Bot> bot;
    std::chrono::steady_clock::time_point last;
};

App::App(const CommandLine& commandLine, std::ostream& out, std::ostream& diag)
    : state_(std::make_unique<State>(commandLine, out, diag)) {}

App::~App() = default;

bool App::headless() const {
    return state_->cl.headless;
}

std::optional<int> App::setUp() {
    State& st = *state_;
    const CommandLine& cl = st.cl;
    std::ostream& diag = st.diag;
    auto& replay = st.replay;
    CommandLine& run = st.run;
    if (cl.replayFile) {
        std::string error;
        replay = RunReplay::load(*cl.replayFile, error);
        if (!replay) {
            diag << "tumblewick: " << error << "\n";
            return 2;
        }
        if (!takeRecordedStart(*replay, *cl.replayFile, run, diag)) {
            return 2;
        }
    }
    std::optional<InputScript> script;
    if (run.inputFile) {
        std::string error;
        script = InputScript::load(*run.inputFile, error);
        if (!script) {
            diag << "tumblewick: " << error << "\n";
            return 2;
        }
    }
    const AssetSearch assets = findAssets(cl.assetsDir);
    // Checked before a window opens, where without its art the game would only show boxes,
    // and for a folder named on purpose even headless, where a typo there would otherwise
    // only show up as a missing catalogue.
    if (!cl.headless || cl.assetsDir) {
        if (const std::string missing = SdlWindow::missingAssets(assets.dir); !missing.empty()) {
            diag << "tumblewick: the game's art is missing: " << missing << " (searched "
                 << assets.searched << "); " << assets.hint << "\n";
            return 2;
        }
    }
    GameSceneOptions sceneOptions;
    // The missions are needed headless too, unlike the art: they come from the same folder.
    sceneOptions.missions = run.missionsFile ? *run.missionsFile : assets.dir / "Missions.json";
    if (!checkCatalogue(run, sceneOptions.missions, diag)) {
        return 2;
    }
    // A replay starts from the recorded settings in a store of its own, leaving the player's
    // alone, unless it is pointed at a data folder on purpose.
    const bool privateStore = replay && !cl.dataDir;
    std::filesystem::path dataDir = privateStore ? std::filesystem::path()
                                    : cl.dataDir ? *cl.dataDir
                                                 : defaultDataDir();
    if (dataDir.empty() && !privateStore) {
        diag << "tumblewick: no data folder could be found; settings will not be kept\n";
    }
    // Held by pointer so that it can be closed, and so saved, before the window and the sound.
    auto& ownStore = st.ownStore;
    ownStore = std::make_unique<SettingsStore>(
        dataDir.empty() ? std::filesystem::path() : dataDir / "settings.db", diag);
    SettingsStore& store = *ownStore;
    if (privateStore) {
        for (const auto& [key, value] : replay->start().settings) {
            store.write(key, value);
        }
    } else if (replay) {
        for (const auto& [key, value] : replay->start().settings) {
            if (store.read(key) != value) {
                diag << "tumblewick: " << key << " is " << store.read(key) << " in " << store.file()
                     << " but was " << value
                     << " in the recorded run; the replay may go another way\n";
            }
        }
    }

    auto& audio = st.audio;
    auto& window = st.window;
    if (!cl.headless) {
        // The first frame's rasters are kept with the settings, so the next start is quicker.
        window = std::make_unique<SdlWindow>(
            "Tumblewick", Engine::kScreenWidth, Engine::kScreenHeight, assets.dir, diag,
            dataDir.empty() ? std::filesystem::path() : dataDir / "raster-cache");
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

    st.seed = run.seed ? *run.seed : std::random_device{}();
    const std::uint64_t seed = st.seed;
    auto& ownEngine = st.ownEngine;
    ownEngine = std::make_unique<Engine>(store, *audio, seed, diag);
    Engine& engine = *ownEngine;
    if (!dataDir.empty()) {
        engine.useDataDir(dataDir);
    }
    if (cl.openedFromNotification) {
        engine.notifications().openedFrom(*cl.openedFromNotification);
    }
    RunStart start{.seed = seed,
                   .clockSimulated = cl.headless,
                   .level = run.level,
                   .ads = adsText(run.ads ? *run.ads : AdSettings{}),
                   .missions = run.missionsFile ? run.missionsFile->string()
                               : cl.assetsDir   ? sceneOptions.missions.string()
                                                : std::string()};
    // 2026-01-01 00:00 UTC: every headless run starts on the same day and hour.
    Time::WallClock::time_point clockStart = Time::WallClock::from_time_t(1767225600);
    start.firstNotificationId = engine.notifications().nextId();
    if (replay) {
        start = replay->start();
        engine.notifications().startIdsAt(start.firstNotificationId);
        clockStart =
            Time::WallClock::time_point(std::chrono::duration_cast<Time::WallClock::duration>(
                std::chrono::nanoseconds(start.clockStartNanoseconds)));
    } else if (!cl.headless) {
        clockStart = Time::WallClock::now();
    }
    // A recorded window's clock starts at the real date and then goes with the frames, so
    // that its replay shows the same dates to the second.
    if (cl.headless || replay || cl.recordFile) {
        engine.time().simulateWallClock(clockStart);
    }
    start.clockStartNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(clockStart.time_since_epoch()).count();
    if (run.ads) {
        engine.setAdSettings(*run.ads);
    }
    if (cl.traceFile && !engine.trace().open(*cl.traceFile, diag)) {
        return 2;
    }
    auto& ownRecorder = st.ownRecorder;
    ownRecorder = std::make_unique<RunRecorder>();
    RunRecorder& recorder = *ownRecorder;
    if (cl.recordFile) {
        for (const char* key : kStoredKeys) {
            start.settings.emplace_back(key, store.read(key));
        }
        if (!recorder.open(*cl.recordFile, start, diag)) {
            return 2;
        }
    }
    if (replay) {
        engine.ignoreWindowInput(true);
        engine.setTouchSource(
            [&st](Engine& e) { st.replay->apply(std::size_t(st.frames), e.input()); });
    }
    if (script) {
        engine.setInputScript(std::move(*script));
    }
    if (cl.autoplay) {
        engine.setTouchSource([&st](Engine& e) { st.pilot.beforeFrame(e); });
    }
    st.bot.emplace(botSeedFor(seed), run.skill ? *run.skill : kDefaultBotSkill);
    if (cl.bot) {
        engine.setTouchSource([&st](Engine& e) { st.bot->beforeFrame(e); });
    }
    engine.attachWindow(window.get());
    registerGameScenes(engine, sceneOptions);
    if (run.level) {
        // Straight into play, as the menu's play button would after storing the same values.
        store.write(keys::kCurrentLevel, *run.level);
        store.write(keys::kMissionMode,
                    *run.level == kEndlessLevel ? kEndlessMode : kMissionModeOn);
        engine.loadScene(kGameSceneName);
    } else {
        startGame(engine);
    }
    if (cl.headless && !cl.frames && !cl.seconds && !replay) {
        diag << "tumblewick: running headless until stopped (--seconds or --frames stop it by "
                "itself)\n";
    }
    st.last = std::chrono::steady_clock::now();
    return std::nullopt;
}

bool App::step() {
    State& st = *state_;
    const CommandLine& cl = st.cl;
    const auto& replay = st.replay;
    Engine& engine = *st.ownEngine;
    long long& frames = st.frames;
    auto done = [&] {
        if (engine.quitRequested() || (cl.frames && frames >= *cl.frames)) {
            return true;
        }
        if (replay && std::size_t(frames) >= replay->frames().size()) {
            return true;  // the recorded run ended here
        }
        // Headless, real time is simulated too: one 1/60 s step per frame.
        return cl.seconds && engine.time().realTime() + 1e-9 >= *cl.seconds;
    };
    if (done()) {
        return false;
    }
    // Headless, time is simulated: every frame is 1/60 s and nothing waits on the clock.
    const auto now = std::chrono::steady_clock::now();
    const float measured =
        cl.headless ? kFrameSeconds
                    : std::min(kLongestFrame, std::chrono::duration<float>(now - st.last).count());
    st.last = now;
    // A replay keeps the recorded steps; the window only paces and shows them.
    const float dt = replay ? replay->frames()[std::size_t(frames)].delta : measured;
    engine.frame(dt);
    st.ownRecorder->record(dt, engine.input());
    ++frames;
    return true;
}

double App::frameSeconds() const {
    return 1.0 / state_->ownEngine->time().targetFrameRate;
}

int App::finish(const CommittedHook& committed) {
    State& st = *state_;
    const CommandLine& cl = st.cl;
    std::ostream& out = st.out;
    std::ostream& diag = st.diag;
    Engine& engine = *st.ownEngine;
    auto& ownEngine = st.ownEngine;
    auto& ownRecorder = st.ownRecorder;
    auto& ownStore = st.ownStore;
    RunRecorder& recorder = *ownRecorder;
    const long long frames = st.frames;
    const std::uint64_t seed = st.seed;
    if (!cl.headless && cl.screenshotFile && !st.window->saveScreenshot(*cl.screenshotFile)) {
        diag << "tumblewick: could not save the screenshot " << *cl.screenshotFile << "\n";
    }
    out << "tumblewick: " << frames << " frames, " << engine.time().realTime() << " s, "
        << engine.time().gameTime() << " s of game time, seed " << seed << "\n";
    // The message went out when a write failed.
    const int status = engine.trace().failed() || recorder.failed() ? kTraceIncomplete : 0;
    // Everything that saves goes first, in this order: the scene and the engine's services
    // (events, notifications, trace), the recording, then the settings, which wait for any
    // write still queued behind another program's lock.
    ownEngine.reset();
    ownRecorder.reset();
    ownStore.reset();
    if (committed) {
        committed(status);
    }
    return status;
}

int runApp(const CommandLine& cl, std::ostream& out, std::ostream& diag,
           const CommittedHook& committed) {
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
            return runNotifyDueCommand(cl, findAssets(cl.assetsDir).dir, out, diag);
        case CommandLine::Command::Play:
            break;
    }
    auto app = std::make_shared<App>(cl, out, diag);
    if (const auto early = app->setUp()) {
        return *early;
    }
    if (app->headless()) {
        while (app->step()) {
        }
        return app->finish(committed);
    }
    // A window's frames are paced by the platform: a loop here, the browser's frame callback
    // on the web (where this returns at once and the run ends later).
    return runFrameLoop({.step = [app] { return app->step(); },
                         .frameSeconds = [app] { return app->frameSeconds(); },
                         .finish = [app, committed] { return app->finish(committed); }});
}

}  // namespace tw
