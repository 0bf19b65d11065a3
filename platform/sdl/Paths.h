#pragma once

#include <filesystem>

namespace tw {

// The user's per-app data folder (created if missing); empty if the system has none.
std::filesystem::path defaultDataDir();
// The folder for what the game can make again, such as kept rasters: $XDG_CACHE_HOME/tumblewick,
// else ~/.cache/tumblewick (not created); empty if neither is known. An empty or relative
// XDG_CACHE_HOME is ignored, as the XDG rules say.
std::filesystem::path defaultCacheDir();
// Where user data lives by the XDG rules, given $XDG_DATA_HOME and $HOME (either may be
// null): the first when it is an absolute path, else HOME/.local/share; empty when neither
// is absolute.
std::filesystem::path xdgDataHome(const char* dataHome, const char* home);
// The folder the executable lives in; empty if unknown.
std::filesystem::path executableDir();

}  // namespace tw
