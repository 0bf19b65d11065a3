#include "platform/sqlite/SettingsDb.h"

#include "platform/MainThread.h"
#include "platform/sqlite/SqliteTransaction.h"
#include "platform/sqlite/WindowPlacementFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace tw {

namespace {

// Only text keys: the game writes no other, and a key held as a blob or a number that spells
// one of ours would otherwise stand in for it at random.
constexpr const char* kSelectAllSql = "SELECT key, value FROM settings WHERE typeof(key) = 'text'";
constexpr const char* kReplaceSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value RETURNING value";
// One statement, so a second process raising the same key at the same moment cannot slip a
// lower value in between a read and a write. Only an integer is a score to beat: SQL's max()
// ranks any text or blob above every number, so a hand-edited '' or '1,000' would otherwise
// keep every later best out.
constexpr const char* kRaiseSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = CASE WHEN typeof(value) = 'integer' "
    "THEN max(value, excluded.value) ELSE excluded.value END RETURNING value";
constexpr const char* kSelectOneSql = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kCreateSql = kSettingsTableSql;

// Diagnostics are one line each; SQLite's own texts (and hand-edited keys) may hold breaks.
std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7f;  // SQLite quotes names from the file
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

bool sameWord(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string_view(text, sqlite3_column_bytes(stmt, column))
                           : std::string_view();
}

std::int32_t clampToInt32(sqlite3_int64 stored) {
    return static_cast<std::int32_t>(
        std::clamp<sqlite3_int64>(stored, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max()));
}

SettingsDb::Error damage(std::string reason) {
    return {.damaged = true, .busy = false, .reason = std::move(reason)};
}

// What the file holds before we rely on it.
enum class Shape { empty, ours, foreign, wrongColumns };

}  // namespace

void SettingsDb::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SettingsDb::Closer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SettingsDb::SettingsDb(const Key&) {}

SettingsDb::~SettingsDb() = default;

SettingsDb::Error SettingsDb::error(int code) const {
    const int primary = code & 0xff;
    Error e;
    // Only SQLite's own verdict on the bytes blames the file. Locks, permissions, a read-only
    // or full disk and I/O trouble say nothing about whether the file is good.
    e.damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    e.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    e.reason = oneLine(db_ != nullptr ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
    if (e.reason.empty() || e.reason == "not an error") {
        e.reason = sqlite3_errstr(code);
    }
    return e;
}

SettingsDb::Opened SettingsDb::open(const std::filesystem::path& file, int busyMs) {
    // Some lock conflicts (WAL recovery, a journal-mode switch by another game starting at
    // the same moment) fail at once without waiting on the busy timeout; they are over in
    // milliseconds, so the whole open is tried again within the same budget.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(busyMs);
    for (;;) {
        Opened opened = openOnce(file, busyMs, false);
        const auto* error = std::get_if<Error>(&opened);
        if (error != nullptr && !error->busy && !error->damaged && sqlite::onReadOnlyDisk(file)) {
            // A WAL file on a read-only mount opens only as immutable: SQLite cannot create
            // the shared-memory file beside it. Nobody can change the file there meanwhile.
            return openOnce(file, busyMs, true);
        }
        if (error == nullptr || !error->busy || !kMainThreadMayWait || Clock::now() >= deadline) {
            return opened;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SettingsDb::Opened SettingsDb::openOnce(const std::filesystem::path& file, int busyMs,
                                        bool readOnlyDisk) {
    auto self = std::make_unique<SettingsDb>(Key{});
    sqlite3* raw = nullptr;
    const int opened = readOnlyDisk
                           ? sqlite3_open_v2(sqlite::immutableUri(file).c_str(), &raw,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(file.c_str(), &raw,
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    self->db_.reset(raw);  // owned even when the open failed: the handle still has to be closed
    if (opened != SQLITE_OK) {
        return self->error(opened);
    }
    sqlite3* const db = self->db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    // Until the file is known to be ours, closing must not fold its log into it: a file set
    // aside keeps every byte, its -wal included.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto prepare = [db](const char* sql, int flags, StmtPtr& into) {
        sqlite3_stmt* stmt = nullptr;
        const int code =
            sqlite3_prepare_v3(db, sql, -1, static_cast<unsigned>(flags), &stmt, nullptr);
        into.reset(stmt);
        return code;
    };
    auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    int code = SQLITE_OK;

    auto inspect = [&](Shape& shape) {
        StmtPtr objects;
        // The window's placement lives beside the settings: its table is ours too.
        const std::string sql =
            std::string("SELECT type, tbl_name = 'settings' COLLATE NOCASE, tbl_name = '") +
            kWindowPlacementTable + "' COLLATE NOCASE FROM sqlite_master";
        int rc = prepare(sql.c_str(), 0, objects);
        if (rc != SQLITE_OK) {
            return rc;
        }
        bool hasTable = false;
        bool hasOthers = false;
        while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
            const std::string_view type = columnText(objects.get(), 0);
            const bool ours = sqlite3_column_int(objects.get(), 1) != 0;
            // Indexes of our own table (the primary key's) belong to it; a view named
            // "settings" does not make this our file.
            hasTable = hasTable || (ours && type == "table");
            const bool placement = sqlite3_column_int(objects.get(), 2) != 0 && type != "view";
            hasOthers = hasOthers || (!ours && !placement) || type == "view";
        }
        if (rc != SQLITE_DONE) {
            return rc;
        }
        if (!hasTable) {
            shape = hasOthers ? Shape::foreign : Shape::empty;
            return SQLITE_OK;
        }
        StmtPtr columns;
        rc = prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')", 0,
                     columns);
        if (rc != SQLITE_OK) {
            return rc;
        }
        int count = 0;
        bool keyOk = false;
        bool valueOk = false;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            ++count;
            const std::string_view name = columnText(columns.get(), 0);
            const std::string_view type = columnText(columns.get(), 1);
            const int notNull = sqlite3_column_int(columns.get(), 2);
            const int pk = sqlite3_column_int(columns.get(), 3);
            keyOk = keyOk || (name == "key" && sameWord(type, "TEXT") && pk == 1);
            valueOk =
                valueOk || (name == "value" && sameWord(type, "INTEGER") && notNull && pk == 0);
        }
        if (rc != SQLITE_DONE) {
            return rc;
        }
        shape = count == 2 && keyOk && valueOk ? Shape::ours : Shape::wrongColumns;
        return SQLITE_OK;
    };

    // Only reads until the file is known to be ours: a file set aside keeps its bytes.
    Shape shape = Shape::empty;
    if ((code = inspect(shape)) != SQLITE_OK) {
        return self->error(code);
    }
    if (shape == Shape::foreign) {
        return damage("it is a database without a settings table");
    }
    if (shape == Shape::wrongColumns) {
        return damage("its settings table has the wrong columns");
    }
    if (shape == Shape::ours) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }

    // A page damaged inside the table would otherwise only surface on some later read; the
    // file is a handful of rows, so checking it whole at start-up costs nothing. The full
    // check, because only it compares the key index with the table: a stale index entry
    // would send every write of that key to another row, and the value would be lost.
    {
        StmtPtr check;
        if ((code = prepare("PRAGMA integrity_check", 0, check)) != SQLITE_OK) {
            return self->error(code);
        }
        if ((code = sqlite3_step(check.get())) != SQLITE_ROW) {
            return self->error(code);
        }
        const std::string verdict(columnText(check.get(), 0));
        if (verdict != "ok") {
            return damage("integrity check failed: " + oneLine(verdict));
        }
    }

    // WAL with synchronous=NORMAL: a commit is an append to the log with no fsync, so saving
    // the best score at every berry costs microseconds; a killed process loses nothing it
    // committed, and a power cut can only roll back the last commits, never break the file.
    // Readers and the writer also stop blocking each other when two games share the folder.
    // A read-only file keeps its journal mode; it can still be read.
    code = exec("PRAGMA journal_mode=WAL");
    if (code == SQLITE_OK || sqlite3_db_readonly(db, "main") == 1) {
        code = exec("PRAGMA synchronous=NORMAL");
    }
    if (code != SQLITE_OK) {
        return self->error(code);
    }

    if (shape == Shape::empty) {
        code = exec("BEGIN IMMEDIATE");
        if (code == SQLITE_OK && (code = exec(kCreateSql)) == SQLITE_OK) {
            code = exec("COMMIT");
        }
        if (code != SQLITE_OK) {
            const Error failed = self->error(code);
            exec("ROLLBACK");
            return failed;
        }
        if ((code = inspect(shape)) != SQLITE_OK) {
            return self->error(code);
        }
    }
    if (shape != Shape::ours) {
        return damage("it is not a settings database");
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if ((code = prepare(kSelectAllSql, SQLITE_PREPARE_PERSISTENT, self->selectAll_)) != SQLITE_OK ||
        (code = prepare(kReplaceSql, SQLITE_PREPARE_PERSISTENT, self->replace_)) != SQLITE_OK ||
        (code = prepare(kRaiseSql, SQLITE_PREPARE_PERSISTENT, self->raise_)) != SQLITE_OK ||
        (code = prepare(kSelectOneSql, SQLITE_PREPARE_PERSISTENT, self->selectOne_)) != SQLITE_OK) {
        return self->error(code);
    }
    return self;
}

bool SettingsDb::isForeignFile(const std::filesystem::path& file) {
    static constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    // A file another game is creating this instant is empty or starts right: only bytes that
    // differ from the start of the header condemn it.
    return got > 0 && std::string_view(head, got) != kMagic.substr(0, got);
}

bool SettingsDb::readOnly() const {
    return sqlite3_db_readonly(db_.get(), "main") == 1;
}

void SettingsDb::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(db_.get(), ms);
}

SettingsDb::Loaded SettingsDb::load() {
    sqlite3_stmt* const stmt = selectAll_.get();
    const sqlite::StmtReset reset{stmt};
    Values values;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        values[std::string(columnText(stmt, 0))] = clampToInt32(sqlite3_column_int64(stmt, 1));
    }
    if (code != SQLITE_DONE) {
        return error(code);
    }
    return values;
}

SettingsDb::Loaded SettingsDb::commit(const std::vector<Change>& changes) {
    sqlite3* const db = db_.get();
    // A file deleted or renamed under the running game would swallow every commit unseen.
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        return Error{.damaged = false,
                     .busy = false,
                     .reason = "the file was moved or deleted while the game ran"};
    }
    // IMMEDIATE takes the write lock up front: with a zero busy timeout a lock held by
    // another process is met here at once, before anything is half done.
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return error(code);
    }
    Values stored;
    for (const Change& change : changes) {
        std::int32_t value = change.value;
        if (change.add && (code = addTo(change, value)) != SQLITE_OK) {
            break;
        }
        sqlite3_stmt* const stmt = change.raise ? raise_.get() : replace_.get();
        const sqlite::StmtReset reset{stmt};
        code = sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()),
                                 SQLITE_STATIC);
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(stmt, 2, value);
        }
        if (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
            stored[change.key] = clampToInt32(sqlite3_column_int64(stmt, 0));
            code = sqlite3_step(stmt);
        }
        if (code != SQLITE_DONE) {
            break;
        }
        code = SQLITE_OK;
    }
    if (auto failed = sqlite::finishTransaction(db, code, [this](int c) { return error(c); })) {
        return *failed;
    }
    return stored;
}

// Inside the commit's transaction, which holds the write lock: nobody can change the value
// between this read and the write that follows.
int SettingsDb::addTo(const Change& change, std::int32_t& value) {
    sqlite3_stmt* const stmt = selectOne_.get();
    const sqlite::StmtReset reset{stmt};
    int code = sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()),
                                 SQLITE_STATIC);
    if (code != SQLITE_OK) {
        return code;
    }
    std::int64_t stored = 0;  // a key never written reads 0
    if ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        stored = clampToInt32(sqlite3_column_int64(stmt, 0));  // as load() reads it
        code = sqlite3_step(stmt);
    }
    if (code != SQLITE_DONE) {
        return code;
    }
    value = stored >= change.ceiling ? static_cast<std::int32_t>(stored)
                                     : static_cast<std::int32_t>(std::min<std::int64_t>(
                                           stored + change.value, change.ceiling));
    return SQLITE_OK;
}

}  // namespace tw
