#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace tw {

// A private copy of a data folder in a temporary folder of its own, removed again when the
// copy goes. A replay plays on one, so that it may start from a player's folder and still
// leave every byte of it as it was. The raster cache is not copied: it is only ever a
// shortcut, and the copy starts without one.
class FolderCopy {
public:
    // Copies `source` (which may be missing: the copy is then empty). Returns nothing after
    // saying why on `diag` if the copy could not be made.
    static std::optional<FolderCopy> make(const std::filesystem::path& source, std::ostream& diag);

    FolderCopy(FolderCopy&& other) noexcept;
    FolderCopy& operator=(FolderCopy&& other) noexcept;
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;
    ~FolderCopy();

    const std::filesystem::path& dir() const { return dir_; }

private:
    explicit FolderCopy(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir_;
};

}  // namespace tw
