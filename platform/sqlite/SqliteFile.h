#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

// One open connection to a small SQLite file of ours (WAL journal, synchronous=NORMAL): lays
// down its tables, runs a batch of writes as one transaction and reads rows. It never waits on
// a lock longer than the busy timeout it is given.
class SqliteFile {
    struct Key {};  // only open() makes one

public:
    using Value = std::variant<std::monostate, std::int64_t, std::string>;
    using Row = std::vector<Value>;
    struct Statement {
        std::string sql;
        std::vector<Value> args;
    };
    struct Error {
        bool busy = false;     // another connection holds the lock: retry soon
        bool damaged = false;  // not a database, or one that fails its integrity check
        std::string reason;
    };
    using Opened = std::variant<std::unique_ptr<SqliteFile>, Error>;

    // Opens or creates `file`, checks it whole, and runs `schema` (CREATE ... IF NOT EXISTS
    // statements). A damaged file, or one holding tables `schema` does not create (another
    // program's), is left as it was found, every byte of it.
    // `busyMs` is how long another process's lock may be waited for while opening.
    static Opened open(const std::filesystem::path& file, const std::string& schema, int busyMs);
    // Opens `file` only to read it, with the same checks: nothing is created or changed in it
    // (not even its journal mode), and a file on a read-only disk can be read too.
    static Opened openForReading(const std::filesystem::path& file, const std::string& schema,
                                 int busyMs);
    explicit SqliteFile(const Key&);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void setBusyTimeout(int ms);
    // Runs every statement, in order, in one transaction: all of them are stored or none.
    std::optional<Error> write(const std::vector<Statement>& batch);
    // True when the file holds a table named `name`.
    bool hasTable(const std::string& name);
    // Calls `row` for each row `sql` gives.
    std::optional<Error> query(const std::string& sql, const std::vector<Value>& args,
                               const std::function<void(const Row&)>& row);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbPtr = std::unique_ptr<sqlite3, Closer>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, Closer>;

    Error error(int code) const;
    // Opens and checks `file`; with `forReading`, without a change to it.
    static Opened openChecked(const std::filesystem::path& file, const std::string& schema,
                              int busyMs, bool forReading);
    // Runs SQLite's whole-file check; `verdict` is "ok" or its first finding.
    int integrity(std::string& verdict);
    // Names in `table` a table the file holds whose shape is not the one `schema` creates,
    // or a table, view or trigger that `schema` does not create at all.
    int foreignTable(const std::string& schema, std::string& table);
    // A prepared statement kept for the connection's life, or nullptr with `code` set.
    sqlite3_stmt* prepared(const std::string& sql, int& code);
    int bind(sqlite3_stmt* stmt, const std::vector<Value>& args) const;

    DbPtr db_;
    std::map<std::string, StmtPtr, std::less<>> statements_;
};

}  // namespace tw
