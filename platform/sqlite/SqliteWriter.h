#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite/SqliteFile.h"

namespace tw {

// Writes to one SQLite file of ours without ever stalling a frame: a batch is committed at once
// when the file is free, and otherwise stays queued, in order, and is retried on later frames
// (call retryPending() once a frame) and at shutdown. With an empty path nothing is written.
class SqliteWriter {
public:
    // `what` names the data in messages ("events"). Opening may wait a second for another
    // process's lock: it happens at start-up, before any frame runs.
    SqliteWriter(std::string what, const std::filesystem::path& file, std::string schema,
                 std::ostream& diag);
    // Waits a second or two for batches still queued and says on `diag` how many it could not
    // store.
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    // Stores the statements together in one transaction (all or nothing), now or later.
    void write(std::vector<SqliteFile::Statement> batch);
    void retryPending();
    std::size_t pendingCount() const { return pending_.size(); }
    // The open connection for reads; nullptr while the file cannot be used.
    SqliteFile* file() { return db_.get(); }
    const std::filesystem::path& path() const { return path_; }

private:
    void open(int busyMs);
    void commit();
    void fail(const std::string& reason);

    const std::string what_;
    const std::filesystem::path path_;
    const std::string schema_;
    std::ostream& diag_;
    std::unique_ptr<SqliteFile> db_;
    std::vector<std::vector<SqliteFile::Statement>> pending_;
    bool failing_ = false;
    int retryGap_ = 1;
    int untilRetry_ = 0;
};

}  // namespace tw
