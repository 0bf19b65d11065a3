#include "platform/sqlite/DamagedFile.h"

#include <chrono>
#include <ctime>
#include <string>

namespace tw {

namespace {

namespace fs = std::filesystem;

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A free "<name>.damaged-<UTC time>" beside `file`; a counter keeps two damaged files moved
// in the same second apart.
fs::path damagedName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + utcStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// SQLite's companions of a database file; a journal holds changes the file alone lacks, so
// they travel with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

std::optional<fs::path> moveDamagedAside(const fs::path& file, std::error_code& error) {
    const fs::path aside = damagedName(file);
    fs::rename(file, aside, error);
    if (error) {
        return std::nullopt;
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = file.string() + suffix;
        std::error_code ec;
        if (fs::exists(companion, ec)) {
            fs::rename(companion, aside.string() + suffix, ec);
        }
    }
    return aside;
}

}  // namespace tw
