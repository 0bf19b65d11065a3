#pragma once

#include <filesystem>

namespace tw {

// The user's per-app data folder (created if missing); empty if the system has none.
std::filesystem::path defaultDataDir();
// The folder the executable lives in; empty if unknown.
std::filesystem::path executableDir();

}  // namespace tw
