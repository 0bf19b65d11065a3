#pragma once

namespace tw {

class Scene;

inline constexpr const char* kMenuSceneName = "MainMenu";

// Builds the menu scene: where the game opens and where home leads.
void buildMenuScene(Scene& scene);

}  // namespace tw
