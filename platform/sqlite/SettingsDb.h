#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

// The settings table. IF NOT EXISTS: two games started together on a fresh folder both get
// here, and the second must find the first one's table rather than take the file for someone
// else's.
inline constexpr const char* kSettingsTableSql =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// One open connection to a settings file (SQLite, WAL journal): checks the file at open,
// reads every row, and commits a batch of changes in one transaction. It never waits on a
// lock longer than the busy timeout it is given, which the game keeps at zero.
class SettingsDb {
    struct Key {};  // only open() makes a SettingsDb

public:
    using Values = std::map<std::string, std::int32_t, std::less<>>;

    // Why something failed. Only `damaged` blames the file (not a database, corrupt, or a
    // settings table of the wrong shape); every other failure leaves the file alone.
    struct Error {
        bool damaged = false;
        bool busy = false;  // another connection holds the lock: retry soon
        std::string reason;
    };

    // A value to store: replace it, or (`raise`) keep the larger of it and the stored one,
    // or (`add`) add it to the stored one, stopping at `ceiling` (a stored value already at or
    // past the ceiling stays). Raising and adding work from what the file holds at the commit,
    // which another game on the same folder may have changed.
    struct Change {
        std::string key;
        std::int32_t value = 0;
        bool raise = false;
        bool add = false;
        std::int32_t ceiling = std::numeric_limits<std::int32_t>::max();
    };

    using Opened = std::variant<std::unique_ptr<SettingsDb>, Error>;
    using Loaded = std::variant<Values, Error>;

    // Opens or creates `file`, lays down the table if the file holds nothing yet, and checks
    // it. A file on a read-only disk is opened for reading only. `busyMs` is how long a lock held
    // by another process may be waited for while opening.
    static Opened open(const std::filesystem::path& file, int busyMs);
    // True when `file` has bytes that do not begin as an SQLite database does. Judged from
    // the bytes alone, before SQLite opens it and tidies away journal files beside it.
    static bool isForeignFile(const std::filesystem::path& file);
    explicit SettingsDb(const Key&);
    ~SettingsDb();
    SettingsDb(const SettingsDb&) = delete;
    SettingsDb& operator=(const SettingsDb&) = delete;

    // True when the file could only be opened for reading (permissions, a read-only disk).
    bool readOnly() const;
    void setBusyTimeout(int ms);

    // Every stored key and value.
    Loaded load();
    // Commits all `changes`, in order, in one transaction; gives the value now stored under
    // each key they name. On failure nothing of them is stored.
    Loaded commit(const std::vector<Change>& changes);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbPtr = std::unique_ptr<sqlite3, Closer>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, Closer>;

    static Opened openOnce(const std::filesystem::path& file, int busyMs, bool readOnlyDisk);
    Error error(int code) const;
    // What `change` (an `add`) leaves stored, from the value the file holds now.
    int addTo(const Change& change, std::int32_t& value);

    DbPtr db_;
    StmtPtr selectAll_;
    StmtPtr replace_;
    StmtPtr raise_;
    StmtPtr selectOne_;
};

}  // namespace tw
