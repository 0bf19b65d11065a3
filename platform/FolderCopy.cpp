#include "platform/FolderCopy.h"

#include <stdlib.h>

#include <ostream>
#include <string>
#include <system_error>
#include <utility>

namespace tw {

namespace fs = std::filesystem;

namespace {

// SQLite makes its shared-memory index afresh from the database and its log; a copied one
// could only disagree with them.
bool worthCopying(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return name != "raster-cache" && !name.ends_with("-shm");
}

}  // namespace

std::optional<FolderCopy> FolderCopy::make(const fs::path& source, std::ostream& diag) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tumblewick-replay-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        diag << "tumblewick: no temporary folder could be made for a private copy of " << source
             << "\n";
        return std::nullopt;
    }
    FolderCopy copy{fs::path(pattern)};
    if (!fs::exists(source, ec)) {
        return copy;
    }
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (worthCopying(*it)) {
            fs::copy(it->path(), copy.dir_ / it->path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (ec) {
                break;
            }
        }
    }
    if (ec) {
        diag << "tumblewick: the data folder " << source << " could not be copied for the replay ("
             << ec.message() << ")\n";
        return std::nullopt;
    }
    return copy;
}

FolderCopy::FolderCopy(FolderCopy&& other) noexcept : dir_(std::exchange(other.dir_, {})) {}

FolderCopy& FolderCopy::operator=(FolderCopy&& other) noexcept {
    std::swap(dir_, other.dir_);  // ours goes with `other`
    return *this;
}

FolderCopy::~FolderCopy() {
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

}  // namespace tw
