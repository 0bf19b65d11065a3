#include "app/App.h"

#include "app/Autopilot.h"
#include "app/Bot.h"
#include "app/ServiceCommands.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/DecimalText.h"
#include "platform/Engine.h"
#include "platform/Excerpt.h"
#include "platform/FileReason.h"
#include "platform/FileUrl.h"
#include "platform/Fnv1a.h"
#include "platform/FolderCopy.h"
#include "platform/FrameLoop.h"
#include "platform/JsonText.h"
#include "platform/RunRecorder.h"
#include "platform/RunReplay.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/sdl/Paths.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sqlite/WindowPlacementFile.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "shared/Levels.h"

namespace tw {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // a stalled window must not fast-forward the game
// The run went on, but a file it was asked for (its trace, recording or screenshot) could not
// be written.
constexpr int kOutputIncomplete = 3;

// Where the art is, where it was looked for and how to name another folder (for the message
// when it is not there).
struct AssetSearch {
    std::filesystem::path dir;
    std::string searched;
    std::string hint;
};

// Compared by name, so that an installed game does not even look at the build tree.
bool runsFromBuildTree(const std::filesystem::path& exe) {
    return (exe / "").lexically_normal() ==
           (std::filesystem::path(TW_BUILD_DIR) / "").lexically_normal();
}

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
        if (runsFromBuildTree(exe)) {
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

// Where the settings panel's links lead: the addresses a publisher built the game with, else
// the privacy and terms pages shipped with it, looked for as the art is (beside the binary,
// the source tree's for a binary in its build tree, then the install prefix's).
MenuSceneOptions menuOptions() {
    const std::filesystem::path exe = executableDir();
    std::vector<std::filesystem::path> candidates;
    if (!exe.empty()) {
        candidates = {exe / "docs", exe / "../share/doc/tumblewick"};
        if (runsFromBuildTree(exe)) {
            candidates.emplace_back(TW_SOURCE_DOCS_DIR);
        }
    }
    candidates.emplace_back(TW_INSTALLED_DOCS_DIR);
    std::filesystem::path pages = candidates.back();
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate / "privacy.html", ec)) {
            pages = candidate;
            break;
        }
    }
    const std::string privacy = TW_PRIVACY_POLICY_URL;
    const std::string terms = TW_TERMS_OF_USE_URL;
    return {.privacyPolicy = privacy.empty() ? FileUrl::of(pages / "privacy.html") : privacy,
            .termsOfUse = terms.empty() ? FileUrl::of(pages / "terms.html") : terms};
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
    if (cl.level && *cl.level != kAllMissionsWon && std::size_t(*cl.level) >= count) {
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

// What identifies a catalogue's content, as a recording keeps it; nothing when it cannot be
// read.
std::optional<std::uint64_t> catalogueHash(const std::filesystem::path& file) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ec)) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fnv1a64(text.str());
}

// A replay plays the recorded run only with the missions it was played with: another
// catalogue at the same path would play other missions, with no word of why. Returns false
// after saying so on `diag`.
bool sameCatalogue(const RunStart& start, const std::filesystem::path& recording,
                   const std::filesystem::path& catalogue, std::ostream& diag) {
    if (!start.catalogue) {
        return true;  // a version 1 recording does not know it
    }
    const std::optional<std::uint64_t> now = catalogueHash(catalogue);
    if (now == start.catalogue) {
        return true;
    }
    diag << "tumblewick: " << recording.string() << ": the run was recorded with another mission "
         << "catalogue than " << catalogue << (now ? " holds now" : ", which cannot be read")
         << " (its content differs), so the "
         << "replay would play other missions; replay it with the catalogue it was recorded with\n";
    return false;
}

}  // namespace

void registerGameScenes(Engine& engine, GameSceneOptions options, MenuSceneOptions menu) {
    engine.registerScene(kMenuSceneName,
                         [menu = std::move(menu)](Scene& scene) { buildMenuScene(scene, menu); });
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
    std::optional<FolderCopy> replayCopy;  // a replay's private copy of a named data folder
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
    // Found out now rather than after a whole run in the window.
    if (cl.screenshotFile) {
        if (const std::string why = whyUnwritable(*cl.screenshotFile); !why.empty()) {
            diag << "tumblewick: cannot write the screenshot " << *cl.screenshotFile << " (" << why
                 << ")\n";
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
    sceneOptions.keyHints = !cl.headless;
    // The missions are needed headless too, unlike the art: they come from the same folder.
    sceneOptions.missions = run.missionsFile ? *run.missionsFile : assets.dir / "Missions.json";
    if (!checkCatalogue(run, sceneOptions.missions, diag)) {
        return 2;
    }
    if (replay && !sameCatalogue(replay->start(), *cl.replayFile, sceneOptions.missions, diag)) {
        return 2;
    }
    // A replay starts from the recorded settings in a store of its own, leaving the player's
    // alone. Pointed at a data folder on purpose it starts from that folder's settings, but
    // plays on a private copy: a replay never changes a player's progress.
    const bool privateStore = replay && !cl.dataDir;
    auto& replayCopy = st.replayCopy;
    if (replay && cl.dataDir) {
        replayCopy = FolderCopy::make(*cl.dataDir, diag);
        if (!replayCopy) {
            return 2;
        }
    }
    std::filesystem::path dataDir = privateStore ? std::filesystem::path()
                                    : replayCopy ? replayCopy->dir()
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
                diag << "tumblewick: " << key << " is " << store.read(key) << " in "
                     << *cl.dataDir / "settings.db"
                     << " but was " << value
                     << " in the recorded run; the replay may go another way\n";
            }
        }
    }

    auto& audio = st.audio;
    auto& window = st.window;
    if (!cl.headless) {
        // Fitted to the screen, or where the player left it, unless a size is asked for.
        WindowRequest request{.exact = cl.windowSize, .fitToDisplay = true};
        if (!cl.windowSize) {
            request.remembered = WindowPlacementFile::load(store.file());
        }
        // The first frame's rasters are kept in the cache folder, so the next start is
        // quicker. They are made again from the art whenever they are missing, so they do not
        // belong with the settings (nor in a backup of them).
        const std::filesystem::path cache = defaultCacheDir();
        window = std::make_unique<SdlWindow>(
            "Tumblewick", Engine::kScreenWidth, Engine::kScreenHeight, assets.dir, diag,
            cache.empty() ? std::filesystem::path() : cache / "raster-cache", request);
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
                                                : std::string(),
                   .catalogue = catalogueHash(sceneOptions.missions),
                   .culture = engine.time().culture};
    // 2026-01-01 00:00 UTC: every headless run starts on the same day and hour.
    Time::WallClock::time_point clockStart = Time::WallClock::from_time_t(1767225600);
    start.firstNotificationId = engine.notifications().nextId();
    if (replay) {
        start = replay->start();
        engine.notifications().startIdsAt(start.firstNotificationId);
        // The recorded run's dates, in the recorded run's way, whatever this machine's locale.
        if (start.culture) {
            engine.time().culture = *start.culture;
        }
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
    if (window) {
        window->traceTo(engine.trace(), engine.time());
    }
    // Said on stderr by the store already; the trace says it too, for whoever reads the run.
    if (!store.notSaving().empty() && engine.trace().enabled()) {
        engine.trace().line(jsonText(nlohmann::json{{"event", "settings"},
                                                    {"frame", engine.time().frameCount()},
                                                    {"saved", false},
                                                    {"reason", store.notSaving()}}));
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
    st.bot.emplace(botSeedFor(seed), run.player  ? *findPlayerProfile(*run.player)
                                     : run.skill ? profileForSkill(*run.skill)
                                                 : casualPlayer());
    if (cl.bot) {
        engine.setTouchSource([&st](Engine& e) { st.bot->beforeFrame(e); });
    }
    engine.attachWindow(window.get());
    registerGameScenes(engine, sceneOptions, menuOptions());
    if (run.level) {
        // Straight into play, as the menu's play button would after storing the same values.
        store.write(keys::kCurrentLevel, *run.level);
        store.write(keys::kMissionMode,
                    *run.level == kAllMissionsWon ? kEndlessMode : kMissionModeOn);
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
    bool screenshotFailed = false;
    if (!cl.headless && cl.screenshotFile && !st.window->saveScreenshot(*cl.screenshotFile)) {
        const std::string why = whyUnwritable(*cl.screenshotFile);
        diag << "tumblewick: could not save the screenshot " << *cl.screenshotFile
             << (why.empty() ? "" : " (" + why + ")") << "\n";
        screenshotFailed = true;
    }
    out << "tumblewick: " << frames << " frames, " << engine.time().realTime() << " s, "
        << engine.time().gameTime() << " s of game time, seed " << seed << "\n";
    // The message went out when a write failed.
    const int status =
        engine.trace().failed() || recorder.failed() || screenshotFailed ? kOutputIncomplete : 0;
    // Everything that saves goes first, in this order: the scene and the engine's services
    // (events, notifications, trace), the recording, then the settings, which wait for any
    // write still queued behind another program's lock.
    const std::filesystem::path settingsFile = ownStore->file();
    ownEngine.reset();
    ownRecorder.reset();
    ownStore.reset();
    // A size asked for on the command line is a test's or a benchmark's, not the player's; a
    // replay changes no data folder.
    if (const auto placement = st.window ? st.window->placement() : std::nullopt;
        placement && !cl.windowSize && !cl.replayFile && !settingsFile.empty()) {
        WindowPlacementFile::save(settingsFile, *placement, diag);
    }
    st.replayCopy.reset();
    if (committed) {
        committed(status);
    }
    return status;
}

int runApp(const CommandLine& cl, std::ostream& out, std::ostream& diag,
           const CommittedHook& committed) {
    if (cl.help) {
        out << helpText(cl.command);
        return 0;
    }
    if (cl.version) {
        out << "tumblewick " << TW_VERSION << "\n";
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
