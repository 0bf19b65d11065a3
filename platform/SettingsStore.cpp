#include "platform/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/sqlite/DamagedFile.h"
#include "platform/sqlite/SettingsDb.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// A queue retried from the frame loop rather than a writer thread: the game has one thread,
// a commit in WAL mode takes microseconds, and the store stays deterministic for headless
// runs. Only a lock held by another process delays a write, and then by a few frames.
constexpr int kOpenBusyMs = 1000;      // at start-up, before any frame runs
constexpr int kShutdownBusyMs = 1500;  // the last chance for queued writes
constexpr int kLongestRetryGap = 32;   // frames between retries once failures repeat
// Two games on one folder meet each other's commits now and then; a lock is only worth a
// message once it has lasted this long. Measured on the clock, not in frames: a headless frame
// takes microseconds, and a busy machine can hold a commit for longer than many of them.
constexpr std::chrono::seconds kQuietBusy{2};

std::string printable(std::string_view key) {
    std::string out;
    for (const char c : key) {
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return out;
}

}  // namespace

struct SettingsStore::Impl {
    using Change = SettingsDb::Change;

    Impl(const fs::path& file, std::ostream& diag) : path_(file), diag_(diag) {
        if (!path_.empty()) {
            std::error_code ec;
            fs::create_directories(path_.parent_path(), ec);
            // Absolute so that a file literally named ":memory:" is still a file.
            const fs::path absolute = fs::absolute(path_, ec);
            sqlName_ = absolute.empty() ? path_ : absolute;
            open(kOpenBusyMs, true);
        }
    }

    ~Impl() {
        if (pending_.empty()) {
            return;
        }
        if (db_ == nullptr) {
            open(kShutdownBusyMs, false);
        }
        if (db_ != nullptr) {
            db_->setBusyTimeout(kShutdownBusyMs);
            commit();
        }
        if (!pending_.empty()) {
            diag_ << "settings: could not save";
            std::vector<std::string_view> named;
            for (const Change& c : pending_) {
                if (std::find(named.begin(), named.end(), c.key) == named.end()) {
                    named.push_back(c.key);
                    diag_ << " " << printable(c.key) << "=" << read(c.key);  // as play left it
                }
            }
            diag_ << " to " << path_ << " before quitting (" << lastReason_ << ")\n";
        }
    }

    std::int32_t read(std::string_view key) const {
        const auto it = values_.find(key);
        return it != values_.end() ? it->second : 0;
    }

    // What `change` makes of the value `before`; for a raise or an addition the file's value
    // is the one that counts, so this is only the copy's guess until the commit says.
    static std::int32_t applied(const Change& change, std::int32_t before) {
        if (change.raise) {
            return std::max(before, change.value);
        }
        if (change.add) {
            return before >= change.ceiling
                       ? before
                       : static_cast<std::int32_t>(std::min<std::int64_t>(
                             std::int64_t(before) + change.value, change.ceiling));
        }
        return change.value;
    }

    void set(Change change) {
        std::int32_t& copy = values_[change.key];
        copy = applied(change, copy);
        if (path_.empty()) {
            return;  // memory only: the copy is the store
        }
        enqueue(std::move(change));
        if (db_ != nullptr) {
            commit();
        }
    }

    // In the order of the writes of each key (keys do not depend on each other). A plain
    // write supersedes what is queued for its key; a raise after a raise keeps the larger, and
    // an addition after an addition adds up, so the queue holds at most a few changes per key
    // however long the file stays locked.
    void enqueue(Change change) {
        if (!change.raise && !change.add) {
            std::erase_if(pending_, [&](const Change& c) { return c.key == change.key; });
        } else {
            const auto last = std::find_if(pending_.rbegin(), pending_.rend(),
                                           [&](const Change& c) { return c.key == change.key; });
            if (last != pending_.rend() && last->raise == change.raise && last->add == change.add &&
                last->ceiling == change.ceiling) {
                last->value = applied(change, last->value);
                return;
            }
        }
        pending_.push_back(std::move(change));
    }

    void retryPending() {
        if (pending_.empty() || --untilRetry_ > 0) {
            return;
        }
        if (db_ == nullptr) {
            open(0, false);
        }
        if (db_ != nullptr) {
            commit();
        } else {
            backOff();
        }
    }

    void refresh() {
        if (path_.empty()) {
            return;
        }
        if (db_ == nullptr) {
            open(0, false);  // merges what it reads
        } else {
            auto loaded = db_->load();
            if (auto* values = std::get_if<SettingsDb::Values>(&loaded)) {
                merge(*values);
            } else {
                fail("could not read " + quoted() + " (" +
                         std::get<SettingsDb::Error>(loaded).reason + ")",
                     std::get<SettingsDb::Error>(loaded));
            }
        }
        if (db_ != nullptr && !pending_.empty()) {
            commit();
        }
    }

    void commit() {
        auto result = db_->commit(pending_);
        if (auto* stored = std::get_if<SettingsDb::Values>(&result)) {
            // Raised keys come back as what the file holds, which may be another game's best.
            for (const auto& [key, value] : *stored) {
                values_[key] = value;
            }
            pending_.clear();
            retryGap_ = 1;
            busySince_.reset();
            recovered();
            return;
        }
        const auto& error = std::get<SettingsDb::Error>(result);
        const auto now = std::chrono::steady_clock::now();
        if (error.busy && !busySince_) {
            busySince_ = now;
        }
        if (error.busy && now - *busySince_ < quietBusy_) {
            lastReason_ = error.reason;
            backOff();
            return;
        }
        fail("could not save '" + printable(pending_.back().key) + "' to " + quoted() + " (" +
                 error.reason + ")",
             error);
        backOff();
    }

    // The disk's values with our queued changes applied on top, as the file will hold them
    // once they are committed.
    void merge(const SettingsDb::Values& disk) {
        for (const auto& [key, value] : disk) {
            std::int32_t merged = value;
            for (const Change& c : pending_) {
                if (c.key == key) {
                    merged = applied(c, merged);
                }
            }
            values_[key] = merged;
        }
    }

    // Opens the file, moving it aside only when SQLite says it is not a settings database.
    void open(int busyMs, bool atStart) {
        if (SettingsDb::isForeignFile(path_) && !moveAside("it is not an SQLite database")) {
            return;
        }
        auto opened = SettingsDb::open(sqlName_, busyMs);
        if (auto* error = std::get_if<SettingsDb::Error>(&opened); error && error->damaged) {
            if (!moveAside(error->reason)) {
                return;
            }
            opened = SettingsDb::open(sqlName_, busyMs);
        }
        if (auto* error = std::get_if<SettingsDb::Error>(&opened)) {
            fail("cannot open " + quoted() + " (" + error->reason + "); the file is left as it is",
                 *error, atStart);
            return;
        }
        auto db = std::get<std::unique_ptr<SettingsDb>>(std::move(opened));
        auto loaded = db->load();
        if (auto* error = std::get_if<SettingsDb::Error>(&loaded)) {
            fail("cannot read " + quoted() + " (" + error->reason + "); the file is left as it is",
                 *error, atStart);
            return;
        }
        merge(std::get<SettingsDb::Values>(loaded));
        if (db->readOnly()) {
            fail(quoted() + " is read-only; playing on with the values it holds",
                 {.damaged = false, .busy = false, .reason = "read-only"}, atStart);
            return;  // reopened on a later retry, in case it becomes writable
        }
        db->setBusyTimeout(0);  // from here on the game thread never waits on a lock
        db_ = std::move(db);
        file_ = path_;
        recovered();
    }

    bool moveAside(const std::string& reason) {
        std::error_code ec;
        const std::optional<fs::path> aside = moveDamagedAside(path_, ec);
        if (!aside) {
            fail("cannot use " + quoted() + " (" + reason + ") nor move it aside (" + ec.message() +
                     "); the file is left as it is",
                 {.damaged = true, .busy = false, .reason = reason}, true);
            return false;
        }
        diag_ << "settings: " << path_ << " is not a usable settings store (" << reason
              << "); moved it to " << *aside << " and started a fresh one\n";
        return true;
    }

    // A failure is said once, with what it means for the player, until saving works again.
    // The connection is given up unless another process merely holds the lock, so that a
    // file that became writable, or was replaced, is opened afresh on the next retry.
    void fail(const std::string& what, const SettingsDb::Error& error, bool atStart = false) {
        lastReason_ = error.reason;
        notSaving_ = error.reason;
        if (!error.busy) {
            db_.reset();
            file_.clear();
        }
        if (failing_) {
            return;
        }
        failing_ = true;
        diag_ << "settings: " << what << "; " << (atStart ? "progress" : "further progress")
              << " will not be saved this session unless a later retry succeeds\n";
    }

    void recovered() {
        notSaving_.clear();
        if (failing_) {
            failing_ = false;
            diag_ << "settings: saving to " << path_ << " works again\n";
        }
    }

    void backOff() {
        retryGap_ = std::min(retryGap_ * 2, kLongestRetryGap);
        untilRetry_ = retryGap_;
    }

    std::string quoted() const { return "\"" + path_.string() + "\""; }

    const fs::path path_;
    fs::path sqlName_;
    std::ostream& diag_;
    fs::path file_;
    std::unique_ptr<SettingsDb> db_;
    SettingsDb::Values values_;
    std::vector<Change> pending_;
    std::string lastReason_;
    std::string notSaving_;
    bool failing_ = false;
    int retryGap_ = 1;
    std::optional<std::chrono::steady_clock::time_point> busySince_;  // when the lock began
    std::chrono::steady_clock::duration quietBusy_ = kQuietBusy;
    int untilRetry_ = 0;
};

SettingsStore::SettingsStore(const std::filesystem::path& file, std::ostream& diag)
    : impl_(std::make_unique<Impl>(file, diag)) {}

SettingsStore::~SettingsStore() = default;

std::int32_t SettingsStore::read(std::string_view key) const {
    return impl_->read(key);
}

void SettingsStore::write(std::string_view key, std::int32_t value) {
    impl_->set({.key = std::string(key), .value = value});
}

void SettingsStore::raise(std::string_view key, std::int32_t value) {
    impl_->set({.key = std::string(key), .value = value, .raise = true});
}

void SettingsStore::increment(std::string_view key, std::int32_t ceiling) {
    impl_->set({.key = std::string(key), .value = 1, .add = true, .ceiling = ceiling});
}

void SettingsStore::refresh() {
    impl_->refresh();
}

void SettingsStore::retryPending() {
    impl_->retryPending();
}

void SettingsStore::setQuietLockTime(std::chrono::milliseconds quiet) {
    impl_->quietBusy_ = quiet;
}

int SettingsStore::pendingCount() const {
    return static_cast<int>(impl_->pending_.size());
}

const std::string& SettingsStore::notSaving() const {
    return impl_->notSaving_;
}

const std::filesystem::path& SettingsStore::file() const {
    return impl_->file_;
}

}  // namespace tw
