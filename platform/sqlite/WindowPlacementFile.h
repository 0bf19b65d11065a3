#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/WindowPlacement.h"

namespace tw {

// The table the window's placement is kept in, beside the settings in their file.
inline constexpr const char* kWindowPlacementTable = "window_placement";

// Where the player left the window, kept in a table of its own in the settings file (the
// game's stored settings are a table beside it, which this never touches).
class WindowPlacementFile {
public:
    // What `settingsFile` holds; nothing when it holds no placement, cannot be read, or holds
    // values that are not a window's. Only reads: never creates the file or the table.
    static std::optional<WindowPlacement> load(const std::filesystem::path& settingsFile);
    // Replaces the kept placement. Only into a settings file that exists already: one the
    // settings store could not make is not ours to make. False (said on `diag`) on failure.
    static bool save(const std::filesystem::path& settingsFile, const WindowPlacement& placement,
                     std::ostream& diag);
};

}  // namespace tw
