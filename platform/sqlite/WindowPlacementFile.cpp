#include "platform/sqlite/WindowPlacementFile.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <variant>

#include "platform/sqlite/SettingsDb.h"
#include "platform/sqlite/SqliteFile.h"

namespace tw {

namespace {

// One row at most: the window of the last game that closed. The table is kWindowPlacementTable,
// kept beside the settings table, which this file knows as the settings file's own.
const std::string kSchema =
    std::string(kSettingsTableSql) +
    ";CREATE TABLE IF NOT EXISTS window_placement(id INTEGER PRIMARY KEY CHECK (id = 1), "
    "x INTEGER NOT NULL, y INTEGER NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, "
    "full_screen INTEGER NOT NULL)";
// A window closing waits this long at most for a game on the same folder that is saving.
constexpr int kBusyMs = 250;

std::optional<int> asInt(const SqliteFile::Value& value) {
    const auto* number = std::get_if<std::int64_t>(&value);
    if (number == nullptr || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*number);
}

// The settings file if it is there, else why not; to write, the placement's table is laid down
// if it is not there.
std::variant<std::unique_ptr<SqliteFile>, std::string> openExisting(
    const std::filesystem::path& file, bool forReading) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        return std::string("there is no such file");
    }
    auto opened = forReading ? SqliteFile::openForReading(file, kSchema, kBusyMs)
                             : SqliteFile::open(file, kSchema, kBusyMs);
    if (auto* db = std::get_if<std::unique_ptr<SqliteFile>>(&opened)) {
        return std::move(*db);
    }
    return std::get<SqliteFile::Error>(opened).reason;
}

}  // namespace

std::optional<WindowPlacement> WindowPlacementFile::load(
    const std::filesystem::path& settingsFile) {
    // Only read: a file without the table yet (or a replay's) is left as it is.
    auto opened = openExisting(settingsFile, true);
    auto* db = std::get_if<std::unique_ptr<SqliteFile>>(&opened);
    if (db == nullptr) {
        return std::nullopt;
    }
    std::optional<WindowPlacement> found;
    const auto failed =
        (*db)->query("SELECT x, y, width, height, full_screen FROM window_placement WHERE id = 1",
                     {}, [&found](const SqliteFile::Row& row) {
                         const auto x = asInt(row[0]);
                         const auto y = asInt(row[1]);
                         const auto width = asInt(row[2]);
                         const auto height = asInt(row[3]);
                         const auto full = asInt(row[4]);
                         if (x && y && width && height && full && *width > 0 && *height > 0 &&
                             (*full == 0 || *full == 1)) {
                             found = WindowPlacement{{*x, *y, *width, *height}, *full == 1};
                         }
                     });
    return failed ? std::nullopt : found;
}

bool WindowPlacementFile::save(const std::filesystem::path& settingsFile,
                               const WindowPlacement& placement, std::ostream& diag) {
    auto opened = openExisting(settingsFile, false);
    std::optional<std::string> failed;
    if (auto* db = std::get_if<std::unique_ptr<SqliteFile>>(&opened)) {
        const SqliteFile::Row row{std::int64_t(placement.rect.x), std::int64_t(placement.rect.y),
                                  std::int64_t(placement.rect.width),
                                  std::int64_t(placement.rect.height),
                                  std::int64_t(placement.fullScreen ? 1 : 0)};
        if (const auto error = (*db)->write(
                {{"INSERT OR REPLACE INTO window_placement VALUES (1, ?1, ?2, ?3, ?4, ?5)",
                  row}})) {
            failed = error->reason;
        }
    } else {
        failed = std::get<std::string>(opened);
    }
    if (failed) {
        diag << "tumblewick: the window's size and place were not kept in " << settingsFile.string()
             << ": " << *failed << "\n";
        return false;
    }
    return true;
}

}  // namespace tw
