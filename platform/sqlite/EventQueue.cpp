#include "platform/sqlite/EventQueue.h"

#include <ctime>
#include <system_error>
#include <utility>

namespace tw {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " service TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " parameters TEXT NOT NULL,"
    " local_time TEXT NOT NULL)";
// The file numbers the events itself: two games on one folder never share a number.
constexpr const char* kInsert =
    "INSERT INTO events(service, name, parameters, local_time) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kSelectSince =
    "SELECT sequence, service, name, parameters, local_time FROM events WHERE sequence > ?1 "
    "ORDER BY sequence";

std::string textOf(const SqliteFile::Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s != nullptr ? *s : std::string();
}

}  // namespace

EventQueue::EventQueue(std::ostream& diag) : diag_(diag) {}

void EventQueue::open(const std::filesystem::path& file) {
    writer_ = std::make_unique<SqliteWriter>("events", file, kSchema, diag_);
}

void EventQueue::append(std::string service, std::string name, std::string parameters,
                        std::string localTime) {
    if (writer_ != nullptr) {
        writer_->write({{kInsert, {service, name, parameters, localTime}}});
    }
    appended_.push_back({nextSequence_++, std::move(service), std::move(name),
                         std::move(parameters), std::move(localTime)});
    if (appended_.size() > kKeptInMemory) {
        appended_.pop_front();
    }
}

std::string EventQueue::localTimeText(WallClock::time_point at) {
    const std::time_t t = WallClock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    char text[40] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    return text;
}

void EventQueue::retryPending() {
    if (writer_ != nullptr) {
        writer_->retryPending();
    }
}

std::size_t EventQueue::pendingCount() const {
    return writer_ != nullptr ? writer_->pendingCount() : 0;
}

std::optional<std::vector<EventQueue::Event>> EventQueue::read(const std::filesystem::path& file,
                                                               std::int64_t since,
                                                               std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return std::vector<Event>{};  // no event was ever queued here
    }
    auto opened = SqliteFile::openForReading(file, kSchema, 1000);
    if (auto* failed = std::get_if<SqliteFile::Error>(&opened)) {
        error = "cannot read " + file.string() + " (" + failed->reason + ")";
        return std::nullopt;
    }
    auto& db = *std::get<std::unique_ptr<SqliteFile>>(opened);
    std::vector<Event> events;
    if (!db.hasTable("events")) {
        return events;  // a file the game created but never wrote an event to
    }
    const auto failed = db.query(kSelectSince, {since}, [&](const SqliteFile::Row& row) {
        const auto* sequence = std::get_if<std::int64_t>(&row[0]);
        events.push_back({sequence != nullptr ? *sequence : 0, textOf(row[1]), textOf(row[2]),
                          textOf(row[3]), textOf(row[4])});
    });
    if (failed) {
        error = "cannot read " + file.string() + " (" + failed->reason + ")";
        return std::nullopt;
    }
    return events;
}

}  // namespace tw
