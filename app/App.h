#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/CommandLine.h"
#include "scenes/GameScene.h"

namespace tw {

class Engine;

// Registers the game's scenes with an engine and loads the first one.
void registerGameScenes(Engine& engine, GameSceneOptions options = {});
void startGame(Engine& engine);

// The mission catalogue next to the game's art (or in the source tree).
std::filesystem::path shippedMissionCatalogue();

// Runs the game as the command line asks; returns the process exit code.
int runApp(const CommandLine& commandLine, std::ostream& out, std::ostream& diag);

}  // namespace tw
