#pragma once

// The two scenes' names, as the code that loads a scene asks for them. Below every folder that
// loads one, so that no subsystem needs the scene wiring for a name.
namespace tw {

inline constexpr const char* kMenuSceneName = "MainMenu";
inline constexpr const char* kGameSceneName = "Scene with downsize images";

}  // namespace tw
