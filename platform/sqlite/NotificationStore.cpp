#include "platform/sqlite/NotificationStore.h"

#include <chrono>
#include <system_error>

namespace tw {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications("
    " id INTEGER PRIMARY KEY,"
    " title TEXT NOT NULL, text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
    " fire_time INTEGER NOT NULL,"  // seconds since 1970-01-01 UTC
    " channel TEXT NOT NULL,"
    " shown INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS channels("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance TEXT NOT NULL);";

std::string textOf(const SqliteFile::Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s != nullptr ? *s : std::string();
}

std::int64_t numberOf(const SqliteFile::Value& v) {
    const auto* n = std::get_if<std::int64_t>(&v);
    return n != nullptr ? *n : 0;
}

NotificationService::Channel::Importance importanceOf(const std::string& name) {
    using Importance = NotificationService::Channel::Importance;
    return name == "high"  ? Importance::High
           : name == "low" ? Importance::Low
                           : Importance::Default;
}

std::optional<NotificationStore::Contents> loadFrom(SqliteFile& db, std::string& error) {
    NotificationStore::Contents contents;
    auto failed = db.query(
        "SELECT id, title, text, small_icon, large_icon, fire_time, channel, shown "
        "FROM notifications ORDER BY fire_time, id",
        {}, [&](const SqliteFile::Row& row) {
            NotificationStore::Stored s;
            s.id = static_cast<std::int32_t>(numberOf(row[0]));
            s.notification.title = textOf(row[1]);
            s.notification.text = textOf(row[2]);
            s.notification.smallIcon = textOf(row[3]);
            s.notification.largeIcon = textOf(row[4]);
            s.notification.fireTime = NotificationService::Clock::from_time_t(numberOf(row[5]));
            s.notification.channel = textOf(row[6]);
            s.shown = numberOf(row[7]) != 0;
            contents.notifications.push_back(std::move(s));
        });
    if (!failed) {
        failed = db.query(
            "SELECT id, name, description, importance FROM channels ORDER BY id", {},
            [&](const SqliteFile::Row& row) {
                contents.channels.push_back(
                    {textOf(row[0]), textOf(row[1]), textOf(row[2]), importanceOf(textOf(row[3]))});
            });
    }
    if (failed) {
        error = failed->reason;
        return std::nullopt;
    }
    return contents;
}

}  // namespace

NotificationStore::NotificationStore(const std::filesystem::path& file, std::ostream& diag)
    : writer_("notifications", file, kSchema, diag) {}

const char* NotificationStore::importanceName(Channel::Importance importance) {
    switch (importance) {
        case Channel::Importance::Low:
            return "low";
        case Channel::Importance::High:
            return "high";
        case Channel::Importance::Default:
            break;
    }
    return "default";
}

std::optional<NotificationStore::Contents> NotificationStore::load(std::string& error) {
    SqliteFile* db = writer_.file();
    if (db == nullptr) {
        error = "cannot open " + writer_.path().string();
        return std::nullopt;
    }
    return loadFrom(*db, error);
}

std::optional<NotificationStore::Contents> NotificationStore::read(
    const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return Contents{};
    }
    auto opened = SqliteFile::openForReading(file, kSchema, 1000);
    if (auto* failed = std::get_if<SqliteFile::Error>(&opened)) {
        error = "cannot read " + file.string() + " (" + failed->reason + ")";
        return std::nullopt;
    }
    auto& db = *std::get<std::unique_ptr<SqliteFile>>(opened);
    if (!db.hasTable("notifications") || !db.hasTable("channels")) {
        return Contents{};  // a file the game created but never scheduled anything in
    }
    auto contents = loadFrom(db, error);
    if (!contents) {
        error = "cannot read " + file.string() + " (" + error + ")";
    }
    return contents;
}

void NotificationStore::schedule(std::int32_t id, const Notification& n) {
    const auto fire =
        std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count();
    writer_.write(
        {{"INSERT OR REPLACE INTO notifications(id, title, text, small_icon, "
          "large_icon, fire_time, channel, shown) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)",
          {std::int64_t(id), n.title, n.text, n.smallIcon, n.largeIcon, std::int64_t(fire),
           n.channel}}});
}

void NotificationStore::cancel(std::int32_t id) {
    writer_.write({{"DELETE FROM notifications WHERE id = ?1", {std::int64_t(id)}}});
}

void NotificationStore::cancelAllScheduled() {
    writer_.write({{"DELETE FROM notifications WHERE shown = 0", {}}});
}

void NotificationStore::cancelAllShown() {
    writer_.write({{"DELETE FROM notifications WHERE shown = 1", {}}});
}

void NotificationStore::registerChannel(const Channel& c) {
    writer_.write(
        {{"INSERT OR REPLACE INTO channels(id, name, description, importance) "
          "VALUES(?1, ?2, ?3, ?4)",
          {c.id, c.name, c.description, std::string(importanceName(c.importance))}}});
}

void NotificationStore::markShown(std::int32_t id) {
    writer_.write({{"UPDATE notifications SET shown = 1 WHERE id = ?1", {std::int64_t(id)}}});
}

}  // namespace tw
