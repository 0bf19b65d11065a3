#pragma once

#include <filesystem>

namespace tw {

// The user's per-app data folder (created if missing); empty if the system has none.
std::filesystem::path defaultDataDir();
// Where user data lives by the XDG rules, given $XDG_DATA_HOME and $HOME (either may be
// null): the first when it is an absolute path, else HOME/.local/share; empty when neither
// is absolute.
std::filesystem::path xdgDataHome(const char* dataHome, const char* home);
// The folder the executable lives in; empty if unknown.
std::filesystem::path executableDir();

}  // namespace tw
