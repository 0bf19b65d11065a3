#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string_view>

namespace tw {

// The persistent key-value store of integers. One small SQLite database file; every write
// is committed durably before write() returns; a key never written reads 0.
class SettingsStore {
public:
    // Opens (or creates) the database at `file`. An empty path opens a private in-memory
    // database (headless runs that must not touch the player's settings). A damaged or
    // unreadable file is moved aside with a message on `diag` and a fresh store is started;
    // if even that fails the store falls back to memory, so the game always runs.
    SettingsStore(const std::filesystem::path& file, std::ostream& diag);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t read(std::string_view key) const;
    void write(std::string_view key, std::int32_t value);

    // Where the data lives; empty when held in memory.
    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
