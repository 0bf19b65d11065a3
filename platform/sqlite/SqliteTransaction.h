#pragma once

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Pieces the settings file and the event and notification files share.
namespace tw::sqlite {

// True when `file` exists on a file system mounted read-only, where nobody can change it.
inline bool onReadOnlyDisk(const std::filesystem::path& file) {
    struct statvfs disk {};
    std::error_code ec;
    return std::filesystem::exists(file, ec) && ::statvfs(file.c_str(), &disk) == 0 &&
           (disk.f_flag & ST_RDONLY) != 0;
}

// `file` as an SQLite URI that opens it as unchangeable, so that no lock and no shared-memory
// file is needed beside it: the only way to read a WAL file on a read-only disk without its
// -shm. Only for a file on a read-only disk (onReadOnlyDisk): SQLite then takes no locks.
inline std::string immutableUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 ||
            std::string_view("/-_.~").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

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
