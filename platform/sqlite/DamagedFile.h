#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace tw {

// Moves a database file the game cannot use to a free "<name>.damaged-<UTC time>" beside it,
// with the SQLite journals that belong to it (-wal, -shm, -journal), so that nothing in it is
// lost and a fresh file can take its place. Gives the new name, or nothing with `error` set
// when the file could not be moved.
std::optional<std::filesystem::path> moveDamagedAside(const std::filesystem::path& file,
                                                      std::error_code& error);

}  // namespace tw
