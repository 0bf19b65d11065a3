#include "platform/sqlite/SqliteFile.h"

#include "platform/MainThread.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace tw {

namespace {

std::string oneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7f ? ' ' : c;  // SQLite quotes names from the file
    }
    return line;
}

}  // namespace

void SqliteFile::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqliteFile::Closer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteFile::SqliteFile(const Key&) {}

SqliteFile::~SqliteFile() {
    statements_.clear();  // before the connection they belong to
}

SqliteFile::Error SqliteFile::error(int code) const {
    const int primary = code & 0xff;
    Error e;
    e.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    // Only SQLite's own verdict on the bytes blames the file.
    e.damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    e.reason = oneLine(db_ != nullptr ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
    if (e.reason.empty() || e.reason == "not an error") {
        e.reason = sqlite3_errstr(code);
    }
    return e;
}

SqliteFile::Opened SqliteFile::open(const std::filesystem::path& file, const std::string& schema,
                                    int busyMs) {
    return openChecked(file, schema, busyMs, false);
}

SqliteFile::Opened SqliteFile::openForReading(const std::filesystem::path& file,
                                              const std::string& schema, int busyMs) {
    return openChecked(file, schema, busyMs, true);
}

SqliteFile::Opened SqliteFile::openChecked(const std::filesystem::path& file,
                                           const std::string& schema, int busyMs, bool forReading) {
    // A journal-mode switch by another process starting at the same moment fails at once
    // without waiting on the busy timeout; it is over in milliseconds, so try again.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(busyMs);
    // On a read-only disk nobody can change the file, and a WAL file there opens only as
    // immutable (SQLite cannot make the shared-memory file beside it).
    const bool readOnlyDisk = forReading && sqlite::onReadOnlyDisk(file);
    for (;;) {
        auto self = std::make_unique<SqliteFile>(Key{});
        sqlite3* raw = nullptr;
        int code = readOnlyDisk ? sqlite3_open_v2(sqlite::immutableUri(file).c_str(), &raw,
                                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                   : forReading
                       ? sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr)
                       : sqlite3_open_v2(file.c_str(), &raw,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        self->db_.reset(raw);  // owned even when the open failed: it still has to be closed
        if (code == SQLITE_OK) {
            sqlite3_extended_result_codes(raw, 1);
            sqlite3_busy_timeout(raw, busyMs);
            // Until the file is known to be ours, closing must not fold its log into it: a
            // file set aside keeps every byte, its -wal included.
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // Before anything writes to it: a damaged page would take in new rows that no
            // query can read back. The files are small, and this runs once at start-up.
            std::string verdict;
            code = self->integrity(verdict);
            if (code == SQLITE_OK && verdict != "ok") {
                return Error{.busy = false,
                             .damaged = true,
                             .reason = "integrity check failed: " + oneLine(verdict)};
            }
        }
        if (code == SQLITE_OK) {
            std::string table;
            code = self->foreignTable(schema, table);
            if (code == SQLITE_OK && !table.empty()) {
                return Error{.busy = false, .damaged = true, .reason = table};
            }
        }
        if (code == SQLITE_OK) {
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        }
        if (code == SQLITE_OK && !forReading) {
            // WAL with synchronous=NORMAL: a commit is an append to the log with no fsync; a
            // killed process loses nothing it committed and a power cut only the last commits.
            code = sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK && !forReading) {
            code = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK && !forReading) {
            code = sqlite3_exec(raw, schema.c_str(), nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK) {
            return self;
        }
        Error failed = self->error(code);
        if (!failed.busy || !kMainThreadMayWait || Clock::now() >= deadline) {
            return failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int SqliteFile::integrity(std::string& verdict) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check", -1, &raw, nullptr);
    const StmtPtr check(raw);
    if (code == SQLITE_OK && (code = sqlite3_step(check.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        verdict = text != nullptr ? text : "";
        code = SQLITE_OK;
    }
    return code;
}

int SqliteFile::foreignTable(const std::string& schema, std::string& table) {
    // SQLite keeps a table's CREATE statement as written, without "IF NOT EXISTS": a table of
    // ours reads back as exactly our statement. Another shape (a column without its type, so
    // that the sequence number is no longer the row's) would take rows no query of ours finds.
    static constexpr std::string_view kCreate = "CREATE TABLE IF NOT EXISTS ";
    std::vector<std::string> ours;
    std::string_view rest = schema;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        std::string_view statement = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!statement.starts_with(kCreate)) {
            continue;
        }
        statement.remove_prefix(kCreate.size());
        const std::string name(statement.substr(0, statement.find('(')));
        ours.push_back(name);
        const std::string expected = "CREATE TABLE " + std::string(statement);
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(
            db_.get(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &raw,
            nullptr);
        const StmtPtr find(raw);
        if (code == SQLITE_OK) {
            code = sqlite3_bind_text(find.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
        }
        bool differs = false;
        while (code == SQLITE_OK && (code = sqlite3_step(find.get())) == SQLITE_ROW) {
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0));
            differs = differs || sql == nullptr || expected != sql;
            code = SQLITE_OK;
        }
        if (code != SQLITE_DONE && code != SQLITE_OK) {
            return code;
        }
        if (differs) {
            table = "its table '" + oneLine(name) + "' has another shape";
            return SQLITE_OK;
        }
    }
    // Another program's database is not ours to add tables to, even if it happens to hold
    // one named as ours. SQLite's own tables (the AUTOINCREMENT counter) and indexes, which
    // only speed up reads, do not count.
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_.get(),
                                  "SELECT type, name FROM sqlite_master WHERE type IN "
                                  "('table', 'view', 'trigger') AND name NOT LIKE 'sqlite\\_%' "
                                  "ESCAPE '\\'",
                                  -1, &raw, nullptr);
    const StmtPtr all(raw);
    while (code == SQLITE_OK && (code = sqlite3_step(all.get())) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
        const std::string typeText = type != nullptr ? type : "";
        const std::string nameText = name != nullptr ? name : "";
        if (typeText != "table" || std::find(ours.begin(), ours.end(), nameText) == ours.end()) {
            table = "it holds a " + typeText + " '" + oneLine(nameText) + "' of another program";
            return SQLITE_OK;
        }
        code = SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

bool SqliteFile::hasTable(const std::string& name) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_.get(),
                                  "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
                                  -1, &raw, nullptr);
    const StmtPtr find(raw);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_text(find.get(), 1, name.data(), int(name.size()), SQLITE_STATIC);
    }
    return code == SQLITE_OK && sqlite3_step(find.get()) == SQLITE_ROW;
}

void SqliteFile::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(db_.get(), ms);
}

sqlite3_stmt* SqliteFile::prepared(const std::string& sql, int& code) {
    if (const auto it = statements_.find(sql); it != statements_.end()) {
        code = SQLITE_OK;
        return it->second.get();
    }
    sqlite3_stmt* stmt = nullptr;
    code =
        sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    StmtPtr owned(stmt);
    if (code != SQLITE_OK) {
        return nullptr;
    }
    statements_.emplace(sql, std::move(owned));
    return stmt;
}

int SqliteFile::bind(sqlite3_stmt* stmt, const std::vector<Value>& args) const {
    int code = SQLITE_OK;
    for (std::size_t i = 0; i < args.size() && code == SQLITE_OK; ++i) {
        const int at = static_cast<int>(i) + 1;
        if (const auto* n = std::get_if<std::int64_t>(&args[i])) {
            code = sqlite3_bind_int64(stmt, at, *n);
        } else if (const auto* s = std::get_if<std::string>(&args[i])) {
            code = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()),
                                     SQLITE_TRANSIENT);
        } else {
            code = sqlite3_bind_null(stmt, at);
        }
    }
    return code;
}

std::optional<SqliteFile::Error> SqliteFile::write(const std::vector<Statement>& batch) {
    sqlite3* const db = db_.get();
    // IMMEDIATE takes the write lock up front: a lock held elsewhere is met here, before
    // anything is half done.
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return error(code);
    }
    for (const Statement& s : batch) {
        sqlite3_stmt* const stmt = prepared(s.sql, code);
        if (stmt == nullptr) {
            break;
        }
        const sqlite::StmtReset reset{stmt};
        if ((code = bind(stmt, s.args)) != SQLITE_OK) {
            break;
        }
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) {
            break;
        }
        code = SQLITE_OK;
    }
    if (auto failed = sqlite::finishTransaction(db, code, [this](int c) { return error(c); })) {
        return *failed;
    }
    return std::nullopt;
}

std::optional<SqliteFile::Error> SqliteFile::query(const std::string& sql,
                                                   const std::vector<Value>& args,
                                                   const std::function<void(const Row&)>& row) {
    int code = SQLITE_OK;
    sqlite3_stmt* const stmt = prepared(sql, code);
    if (stmt == nullptr) {
        return error(code);
    }
    const sqlite::StmtReset reset{stmt};
    if ((code = bind(stmt, args)) != SQLITE_OK) {
        return error(code);
    }
    Row values;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        values.clear();
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    values.emplace_back(std::int64_t(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_NULL:
                    values.emplace_back(std::monostate{});
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    values.emplace_back(text != nullptr
                                            ? std::string(text, static_cast<std::size_t>(
                                                                    sqlite3_column_bytes(stmt, c)))
                                            : std::string());
                }
            }
        }
        row(values);
    }
    if (code != SQLITE_DONE) {
        return error(code);
    }
    return std::nullopt;
}

}  // namespace tw
