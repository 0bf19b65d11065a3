#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace tw {

namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Puts a long-lived statement back to its idle state however the call that used it ends, so
// no half-stepped statement keeps a read transaction (and its lock) open between calls.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

constexpr const char* kSelectSql = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kCreateSql =
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// Why opening a file failed. Damage means the file itself is at fault and is moved aside;
// a busy or full machine is not the file's fault, so the file is left alone.
enum class Failure { damaged, transient };

struct OpenError {
    Failure failure;
    std::string reason;
};

struct Connection {
    DbPtr db;
    StmtPtr select;
    StmtPtr upsert;
};

Failure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return Failure::transient;
        default:
            return Failure::damaged;
    }
}

// Diagnostics are one line each; SQLite's own texts (and hand-edited keys) may hold breaks.
std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const bool control = static_cast<unsigned char>(c) < 0x20;
        if (!control) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

OpenError sqliteError(sqlite3* db, int code) {
    return {classify(code), oneLine(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code))};
}

bool sameWord(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string_view(text) : std::string_view();
}

StmtPtr prepare(sqlite3* db, const char* sql, int flags, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v3(db, sql, -1, static_cast<unsigned>(flags), &raw, nullptr);
    return StmtPtr(raw);
}

// Runs a constant statement that needs no parameters and may return rows we do not want.
int execConstant(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Checks that an existing database holds our table in the shape the statements rely on, or
// holds nothing yet (a new or empty file), in which case the table is created.
std::optional<OpenError> ensureSchema(sqlite3* db) {
    int code = SQLITE_OK;
    const StmtPtr objects = prepare(
        db, "SELECT type, tbl_name = 'settings' COLLATE NOCASE FROM sqlite_master", 0, code);
    if (code != SQLITE_OK) {
        return sqliteError(db, code);
    }
    bool hasTable = false;
    bool hasOthers = false;
    while ((code = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const std::string_view type = columnText(objects.get(), 0);
        const bool ours = sqlite3_column_int(objects.get(), 1) != 0;
        // Indexes of our own table (the primary key's) belong to it; a view named "settings"
        // does not make this our file.
        hasTable = hasTable || (ours && type == "table");
        hasOthers = hasOthers || !ours || type == "view";
    }
    if (code != SQLITE_DONE) {
        return sqliteError(db, code);
    }
    if (!hasTable) {
        if (hasOthers) {
            return OpenError{Failure::damaged, "it is a database without a settings table"};
        }
        code = execConstant(db, kCreateSql);
        return code == SQLITE_OK ? std::nullopt : std::optional(sqliteError(db, code));
    }

    const StmtPtr columns = prepare(
        db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')", 0, code);
    if (code != SQLITE_OK) {
        return sqliteError(db, code);
    }
    int count = 0;
    bool keyOk = false;
    bool valueOk = false;
    while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
        ++count;
        const std::string_view name = columnText(columns.get(), 0);
        const std::string_view type = columnText(columns.get(), 1);
        const int notNull = sqlite3_column_int(columns.get(), 2);
        const int pk = sqlite3_column_int(columns.get(), 3);
        keyOk = keyOk || (name == "key" && sameWord(type, "TEXT") && pk == 1);
        valueOk = valueOk || (name == "value" && sameWord(type, "INTEGER") && notNull && pk == 0);
    }
    if (code != SQLITE_DONE) {
        return sqliteError(db, code);
    }
    if (count != 2 || !keyOk || !valueOk) {
        return OpenError{Failure::damaged, "its settings table has the wrong columns"};
    }
    return std::nullopt;
}

// A page damaged inside the table would otherwise only surface on some later read; the file
// is a handful of rows, so checking it whole at start-up costs nothing.
std::optional<OpenError> checkIntegrity(sqlite3* db) {
    int code = SQLITE_OK;
    const StmtPtr check = prepare(db, "PRAGMA quick_check", 0, code);
    if (code != SQLITE_OK) {
        return sqliteError(db, code);
    }
    code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) {
        return sqliteError(db, code);
    }
    const std::string verdict(columnText(check.get(), 0));
    if (verdict != "ok") {
        return OpenError{Failure::damaged, "integrity check failed: " + oneLine(verdict)};
    }
    return std::nullopt;
}

// Opens `name` (a file path or ":memory:") and readies both statements, or says why not.
std::variant<Connection, OpenError> openConnection(const std::string& name) {
    sqlite3* raw = nullptr;
    int code =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection c;
    c.db.reset(raw);  // owned even when the open failed: the handle still has to be closed
    if (code != SQLITE_OK) {
        return sqliteError(c.db.get(), code);
    }
    sqlite3* const db = c.db.get();
    sqlite3_extended_result_codes(db, 1);
    // A second store on the same file may hold a lock for an instant while it commits.
    sqlite3_busy_timeout(db, 2000);

    // DELETE journalling rather than WAL: writes are rare and tiny, and between them the store
    // is one self-contained file with no -wal/-shm companions, which keeps copying it, or
    // moving a bad one aside, a matter of one file.
    if ((code = execConstant(db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK ||
        (code = execConstant(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        return sqliteError(db, code);
    }
    if (auto error = ensureSchema(db)) {
        return *std::move(error);
    }
    if (auto error = checkIntegrity(db)) {
        return *std::move(error);
    }
    c.select = prepare(db, kSelectSql, SQLITE_PREPARE_PERSISTENT, code);
    if (code != SQLITE_OK) {
        return sqliteError(db, code);
    }
    c.upsert = prepare(db, kUpsertSql, SQLITE_PREPARE_PERSISTENT, code);
    if (code != SQLITE_OK) {
        return sqliteError(db, code);
    }
    return c;
}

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

std::int32_t clampToInt32(sqlite3_int64 stored) {
    return static_cast<std::int32_t>(
        std::clamp<sqlite3_int64>(stored, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

struct SettingsStore::Impl {
    // What this session knows about a key: the last value read or written, and whether it
    // failed to reach the disk. Run-time failures fall back on it: a read that fails gives the
    // last value seen for that key (0 if none), so a setting does not snap back to 0 when the
    // disk goes bad mid-game; a write that fails is still honoured for the rest of the session.
    struct Known {
        std::int32_t value;
        bool unsaved;
    };

    Impl(const fs::path& file, std::ostream& diag) : diag_(diag) {
        if (file.empty()) {
            openMemory();
        } else {
            openFile(file);
        }
    }

    std::int32_t read(std::string_view key) const {
        const auto known = known_.find(key);
        if (known != known_.end() && known->second.unsaved) {
            return known->second.value;  // newer than whatever the disk holds
        }
        sqlite3_stmt* const stmt = conn_.select.get();
        if (stmt == nullptr) {
            return known != known_.end() ? known->second.value : 0;
        }
        const StmtReset reset{stmt};
        int code =
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
        }
        if (code == SQLITE_ROW || code == SQLITE_DONE) {
            const std::int32_t value =
                code == SQLITE_ROW ? clampToInt32(sqlite3_column_int64(stmt, 0)) : 0;
            remember(key, value, false);
            failing_ = false;
            return value;
        }
        report("could not read '" + oneLine(key) + "'", code);
        return known != known_.end() ? known->second.value : 0;
    }

    void write(std::string_view key, std::int32_t value) {
        sqlite3_stmt* const stmt = conn_.upsert.get();
        if (stmt == nullptr) {
            remember(key, value, true);
            return;
        }
        const StmtReset reset{stmt};
        int code =
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(stmt, 2, value);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
        }
        const bool saved = code == SQLITE_DONE;
        remember(key, value, !saved);
        if (saved) {
            failing_ = false;
        } else {
            report("could not save '" + oneLine(key) + "', keeping it for this session only", code);
        }
    }

    void remember(std::string_view key, std::int32_t value, bool unsaved) const {
        if (const auto it = known_.find(key); it != known_.end()) {
            it->second = {value, unsaved};
        } else {
            known_.emplace(std::string(key), Known{value, unsaved});
        }
    }

    // Reads happen every frame, so a dead disk is reported once, not once per read; the next
    // success re-arms the report.
    void report(const std::string& what, int code) const {
        if (failing_) {
            return;
        }
        failing_ = true;
        diag_ << "settings: " << what << " (" << oneLine(sqlite3_errmsg(conn_.db.get()))
              << ", code " << code << ")\n";
    }

    void openFile(const fs::path& file) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // Absolute so that a file literally named ":memory:" is still a file.
        const fs::path absolute = fs::absolute(file, ec);
        const std::string name = absolute.empty() ? file.string() : absolute.string();

        auto first = openConnection(name);
        if (auto* conn = std::get_if<Connection>(&first)) {
            adopt(std::move(*conn), file);
            return;
        }
        const OpenError error = std::get<OpenError>(std::move(first));
        const bool present = fs::is_regular_file(file, ec);
        if (error.failure == Failure::transient || !present) {
            diag_ << "settings: cannot open " << file << " (" << error.reason
                  << "); settings are kept in memory and will not be saved this session\n";
            openMemory();
            return;
        }

        // The failed connection was closed inside openConnection(), so no lock of ours is left
        // on the file when it is renamed.
        const fs::path aside = damagedName(file);
        fs::rename(file, aside, ec);
        if (ec) {
            diag_ << "settings: " << file << " is unusable (" << error.reason
                  << ") and could not be moved aside (" << ec.message()
                  << "); it is left as it is and settings are kept in memory this session\n";
            openMemory();
            return;
        }
        diag_ << "settings: " << file << " is unusable (" << error.reason << "); moved it to "
              << aside << " and started a fresh settings store\n";

        auto fresh = openConnection(name);
        if (auto* conn = std::get_if<Connection>(&fresh)) {
            adopt(std::move(*conn), file);
            return;
        }
        diag_ << "settings: cannot create a fresh store at " << file << " ("
              << std::get<OpenError>(fresh).reason
              << "); settings are kept in memory and will not be saved this session\n";
        openMemory();
    }

    void openMemory() {
        file_.clear();
        auto memory = openConnection(":memory:");
        if (auto* conn = std::get_if<Connection>(&memory)) {
            conn_ = std::move(*conn);
            return;
        }
        // Only an exhausted machine fails here; this line says so once, and every call then
        // quietly works from what this session has seen.
        diag_ << "settings: cannot even open an in-memory store ("
              << std::get<OpenError>(memory).reason << ")\n";
    }

    void adopt(Connection conn, const fs::path& file) {
        conn_ = std::move(conn);
        file_ = file;
    }

    std::ostream& diag_;
    fs::path file_;
    Connection conn_;
    mutable std::map<std::string, Known, std::less<>> known_;
    mutable bool failing_ = false;
};

SettingsStore::SettingsStore(const std::filesystem::path& file, std::ostream& diag)
    : impl_(std::make_unique<Impl>(file, diag)) {}

SettingsStore::~SettingsStore() = default;

std::int32_t SettingsStore::read(std::string_view key) const {
    return impl_->read(key);
}

void SettingsStore::write(std::string_view key, std::int32_t value) {
    impl_->write(key, value);
}

const std::filesystem::path& SettingsStore::file() const {
    return impl_->file_;
}

}  // namespace tw
