#pragma once

#include "shared/SceneNames.h"

namespace tw {

class Scene;

// Builds the menu scene: where the game opens and where home leads.
void buildMenuScene(Scene& scene);

}  // namespace tw
