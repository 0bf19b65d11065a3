#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace tw {

// The persistent key-value store of integers; a key never written reads 0. Reads are served
// from this process's copy; writes update the copy at once and are committed to one small
// SQLite file without waiting on a lock: a write that meets a busy or unwritable file stays
// queued, in order, and is retried on later frames and at shutdown. A value worked out from
// the stored one (one more won level, the best score) is worked out in the file, inside the
// commit, so another game on the same folder cannot have its progress written over; the copy
// then holds what was stored.
class SettingsStore {
public:
    // Opens (or creates) the database at `file`. An empty path keeps everything in memory
    // (headless runs that must not touch the player's settings). Only a file that is not a
    // settings database is moved aside (with its journal files and a message on `diag`) for a
    // fresh one; a locked, read-only or unreadable file is left where it is and play goes on
    // with what could be read (also from a read-only disk), saying so once on `diag`.
    SettingsStore(const std::filesystem::path& file, std::ostream& diag);
    // Waits a second or two for writes still queued and names on `diag` any it could not save.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t read(std::string_view key) const;
    void write(std::string_view key, std::int32_t value);
    // For a value that only rises in play (the best score): stores the larger of `value` and
    // what the file holds, which another game on the same folder may have raised meanwhile.
    void raise(std::string_view key, std::int32_t value);
    // For a count (a won level, one more retry): stores what the file holds plus one, never
    // past `ceiling`; a value already at or past the ceiling stays as it is.
    void increment(std::string_view key,
                   std::int32_t ceiling = std::numeric_limits<std::int32_t>::max());

    // Picks up what other processes wrote; writes of ours not yet saved win. Call at a scene
    // load, where a changed value cannot surprise a running screen.
    void refresh();
    // Retries queued writes; costs nothing when none wait. Call once a frame.
    void retryPending();
    // Writes made but not yet committed to the file.
    int pendingCount() const;
    // How long another program's lock may hold a write back before it is reported (brief
    // locks are two games saving at once); tests shorten it.
    void setQuietLockTime(std::chrono::milliseconds quiet);

    // Why what is written is not being saved (starting with "read-only" for a file that can
    // only be read); empty while saving works or everything is held in memory on purpose.
    const std::string& notSaving() const;

    // Where the data is being saved; empty while it is held in memory only.
    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
