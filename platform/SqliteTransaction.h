#pragma once

#include <sqlite3.h>

#include <optional>

// Pieces the settings file and the event and notification files share for their writes.
namespace tw::sqlite {

// Puts a kept statement back to its idle state however the call that used it ends, so no
// half-stepped statement holds a read transaction (and its lock) open between calls.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Ends a write transaction the caller began: commits when every step went well (`code` is
// SQLITE_OK), otherwise rolls back. A failure is described by `describe(code)` before the
// rollback, which would replace SQLite's message with its own.
template <class Describe>
auto finishTransaction(sqlite3* db, int code, Describe&& describe)
    -> std::optional<decltype(describe(code))> {
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        return std::nullopt;
    }
    auto failed = describe(code);
    if (sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return failed;
}

}  // namespace tw::sqlite
