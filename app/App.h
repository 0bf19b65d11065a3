#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"

namespace tw {

class Engine;

// Registers the game's scenes with an engine and loads the first one.
void registerGameScenes(Engine& engine, GameSceneOptions options = {}, MenuSceneOptions menu = {});
void startGame(Engine& engine);

// The mission catalogue next to the game's art: in `assets` if given, else where the game
// looks for its art.
std::filesystem::path shippedMissionCatalogue(
    const std::optional<std::filesystem::path>& assets = std::nullopt);

// Called with the exit status once a run that went to its end has saved everything: the
// settings, the events, the notification schedule, the trace and the recording. The window
// and the sound are still open then; the game's main ends the process there rather than
// wait for SDL's audio and video threads to wind down.
using CommittedHook = std::function<void(int status)>;

// One run of the game, split so that whoever owns the frame loop drives it: the desktop
// loop, or the browser's frame callback.
class App {
public:
    App(const CommandLine& commandLine, std::ostream& out, std::ostream& diag);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the store, the window and the trace and loads the first scene; an exit status
    // when the run ends before its first frame (with the reason on diag).
    std::optional<int> setUp();
    // One frame; false once the run is over (nothing was played then).
    bool step();
    // Seconds one frame is meant to take, for pacing.
    double frameSeconds() const;
    bool headless() const;
    // Saves everything, in order, and returns the exit status.
    int finish(const CommittedHook& committed);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs the game as the command line asks; returns the process exit code.
int runApp(const CommandLine& commandLine, std::ostream& out, std::ostream& diag,
           const CommittedHook& committed = {});

}  // namespace tw
