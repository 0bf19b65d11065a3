#include "platform/sqlite/SqliteWriter.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <utility>

#include "platform/sqlite/DamagedFile.h"

namespace tw {

namespace {
constexpr int kOpenBusyMs = 1000;      // at start-up, before any frame runs
constexpr int kShutdownBusyMs = 1500;  // the last chance for queued batches
constexpr int kLongestRetryGap = 32;   // frames between retries once failures repeat
}  // namespace

SqliteWriter::SqliteWriter(std::string what, const std::filesystem::path& file, std::string schema,
                           std::ostream& diag)
    : what_(std::move(what)), path_(file), schema_(std::move(schema)), diag_(diag) {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
        open(kOpenBusyMs);
    }
}

SqliteWriter::~SqliteWriter() {
    if (pending_.empty()) {
        return;
    }
    if (db_ == nullptr) {
        open(kShutdownBusyMs);
    }
    if (db_ != nullptr) {
        db_->setBusyTimeout(kShutdownBusyMs);
        commit();
    }
    if (!pending_.empty()) {
        diag_ << what_ << ": " << pending_.size() << " change(s) could not be stored in " << path_
              << " before quitting\n";
    }
}

void SqliteWriter::open(int busyMs) {
    auto opened = SqliteFile::open(path_, schema_, busyMs);
    // A damaged file would swallow what is written to it; it is kept beside a fresh one.
    if (auto* error = std::get_if<SqliteFile::Error>(&opened); error && error->damaged) {
        std::error_code ec;
        if (const auto aside = moveDamagedAside(path_, ec)) {
            diag_ << what_ << ": " << path_ << " is not a usable " << what_ << " file ("
                  << error->reason << "); moved it to " << *aside << " and started a fresh one\n";
            opened = SqliteFile::open(path_, schema_, busyMs);
        }
    }
    if (auto* error = std::get_if<SqliteFile::Error>(&opened)) {
        fail("cannot open " + path_.string() + " (" + error->reason + ")");
        return;
    }
    db_ = std::get<std::unique_ptr<SqliteFile>>(std::move(opened));
    db_->setBusyTimeout(0);  // from here on the game thread never waits on a lock
}

void SqliteWriter::write(std::vector<SqliteFile::Statement> batch) {
    if (path_.empty()) {
        return;
    }
    pending_.push_back(std::move(batch));
    if (db_ != nullptr && pending_.size() == 1) {
        commit();
    }
}

void SqliteWriter::retryPending() {
    if (pending_.empty() || --untilRetry_ > 0) {
        return;
    }
    if (db_ == nullptr) {
        open(0);
    }
    if (db_ != nullptr) {
        commit();
    } else {
        retryGap_ = std::min(retryGap_ * 2, kLongestRetryGap);
        untilRetry_ = retryGap_;
    }
}

void SqliteWriter::commit() {
    std::vector<SqliteFile::Statement> all;
    for (const auto& batch : pending_) {
        all.insert(all.end(), batch.begin(), batch.end());
    }
    const auto error = db_->write(all);
    if (!error) {
        pending_.clear();
        retryGap_ = 1;
        if (failing_) {
            failing_ = false;
            diag_ << what_ << ": storing in " << path_ << " works again\n";
        }
        return;
    }
    if (!error->busy) {
        fail("cannot store in " + path_.string() + " (" + error->reason + ")");
        db_.reset();  // reopened on a later retry, in case the file was replaced
    }
    retryGap_ = std::min(retryGap_ * 2, kLongestRetryGap);
    untilRetry_ = retryGap_;
}

// Said once, until storing works again; nothing is dropped meanwhile.
void SqliteWriter::fail(const std::string& reason) {
    if (failing_) {
        return;
    }
    failing_ = true;
    diag_ << what_ << ": " << reason << "; kept in memory and retried\n";
}

}  // namespace tw
