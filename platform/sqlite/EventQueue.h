#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite/SqliteWriter.h"

namespace tw {

// The analytics events waiting for upload, as an analytics SDK keeps them: service, name,
// parameters (a JSON object), local time and a sequence number, in events.db. Each event is
// stored whole or not at all; appending never waits on the file (see SqliteWriter).
class EventQueue {
public:
    struct Event {
        std::int64_t sequence = 0;
        std::string service;  // "primary" or "social"
        std::string name;
        std::string parameters;  // a JSON object
        std::string localTime;   // ISO 8601 with the UTC offset
    };
    static constexpr std::size_t kKeptInMemory = 4096;
    using WallClock = std::chrono::system_clock;

    // Events held in memory only (headless runs without a data folder).
    explicit EventQueue(std::ostream& diag);
    // From now on events also go to `file` (created if missing).
    void open(const std::filesystem::path& file);

    void append(std::string service, std::string name, std::string parameters,
                std::string localTime);
    void retryPending();
    std::size_t pendingCount() const;
    // The latest events appended by this process (at most kKeptInMemory).
    const std::deque<Event>& appended() const { return appended_; }

    // Reads the events of `file` with a sequence number above `since`, in order. Nothing on
    // failure, with the reason in `error`.
    // `at` in the machine's local time, to the second, with its offset from UTC.
    static std::string localTimeText(WallClock::time_point at);

    static std::optional<std::vector<Event>> read(const std::filesystem::path& file,
                                                  std::int64_t since, std::string& error);

private:
    std::ostream& diag_;
    std::unique_ptr<SqliteWriter> writer_;
    std::deque<Event> appended_;
    std::int64_t nextSequence_ = 1;
};

}  // namespace tw
