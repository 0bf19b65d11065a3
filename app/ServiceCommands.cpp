#include "app/ServiceCommands.h"

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FileReason.h"
#include "platform/JsonText.h"
#include "platform/Trace.h"
#include "platform/local/DesktopNotifier.h"
#include "platform/sdl/Paths.h"
#include "platform/sqlite/EventQueue.h"
#include "platform/sqlite/NotificationStore.h"

namespace tw {

namespace {

constexpr int kUnreadable = 1;

// The folder the game keeps its data in, or empty after saying why. A folder that is not
// there is a typo, not an empty list: the game makes its folder on its first run.
std::filesystem::path dataDir(const CommandLine& cl, const char* command, std::ostream& diag) {
    std::filesystem::path dir = cl.dataDir ? *cl.dataDir : defaultDataDir();
    if (dir.empty()) {
        diag << "tumblewick " << command << ": no data folder could be found; name one with "
             << "--data-dir\n";
        return dir;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (!std::filesystem::is_directory(status)) {
        diag << "tumblewick " << command << ": the data folder " << dir << " cannot be read: "
             << (std::filesystem::exists(status) ? std::string("it is not a folder")
                                                 : fileReason(ec ? ec.value() : ENOENT, true))
             << "\n";
        return {};
    }
    return dir;
}

std::string iconFile(const std::filesystem::path& assets, const std::string& name) {
    const std::filesystem::path file = assets / "sprites" / (name + ".svg");
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) ? std::filesystem::absolute(file, ec).string()
                                                      : name;
}

std::filesystem::path thisProgram() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("tumblewick") : exe;
}

}  // namespace

int runEventsCommand(const CommandLine& cl, std::ostream& out, std::ostream& diag) {
    const std::filesystem::path dir = dataDir(cl, "events", diag);
    if (dir.empty()) {
        return kUnreadable;
    }
    std::string error;
    const auto events = EventQueue::read(dir / "events.db", cl.since, error);
    if (!events) {
        diag << "tumblewick events: " << error << "\n";
        return kUnreadable;
    }
    for (const EventQueue::Event& e : *events) {
        if (cl.json) {
            nlohmann::ordered_json line;
            line["sequence"] = e.sequence;
            line["service"] = e.service;
            line["name"] = e.name;
            line["parameters"] = nlohmann::ordered_json::parse(e.parameters, nullptr, false);
            line["local_time"] = e.localTime;
            out << jsonText(line) << "\n";
        } else {
            out << e.sequence << "\t" << e.localTime << "\t" << e.service << "\t" << e.name;
            if (e.parameters != "{}") {
                out << "\t" << e.parameters;
            }
            out << "\n";
        }
    }
    return 0;
}

int runNotificationsCommand(const CommandLine& cl, std::ostream& out, std::ostream& diag) {
    const std::filesystem::path dir = dataDir(cl, "notifications", diag);
    if (dir.empty()) {
        return kUnreadable;
    }
    std::string error;
    const auto contents = NotificationStore::read(dir / "notifications.db", error);
    if (!contents) {
        diag << "tumblewick notifications: " << error << "\n";
        return kUnreadable;
    }
    int pending = 0;
    for (const NotificationStore::Stored& s : contents->notifications) {
        if (!s.shown) {
            ++pending;
            out << s.id << "\t" << EventQueue::localTimeText(s.notification.fireTime) << "\t"
                << s.notification.channel << "\t" << s.notification.text << "\n";
        }
    }
    if (pending == 0) {
        diag << "tumblewick notifications: none pending\n";
    }
    return 0;
}

int runNotifyDueCommand(const CommandLine& cl, const std::filesystem::path& assets,
                        std::ostream& out, std::ostream& diag) {
    const std::filesystem::path dir = dataDir(cl, "notify-due", diag);
    if (dir.empty()) {
        return kUnreadable;
    }
    Trace trace;
    if (cl.traceFile && !trace.open(*cl.traceFile, diag)) {
        return 2;
    }
    const auto file = dir / "notifications.db";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        out << "notify-due: nothing is due\n";
        return 0;
    }
    NotificationStore store(file, diag);
    std::string error;
    const auto contents = store.load(error);
    if (!contents) {
        diag << "tumblewick notify-due: " << error << "\n";
        return kUnreadable;
    }
    const auto now = std::chrono::system_clock::now() + std::chrono::seconds(cl.clockOffsetSeconds);
    std::vector<const NotificationStore::Stored*> due;
    for (const NotificationStore::Stored& s : contents->notifications) {
        if (!s.shown && s.notification.fireTime <= now) {
            due.push_back(&s);
        }
    }
    if (due.empty()) {
        out << "notify-due: nothing is due\n";
        return 0;
    }
    const auto notifier = DesktopNotifier::connect("Tumblewick", error);
    if (notifier == nullptr) {
        diag << "tumblewick notify-due: " << due.size() << " notification(s) due, but " << error
             << "; they stay pending\n";
        return kNoNotificationService;
    }
    int failed = 0;
    for (const NotificationStore::Stored* s : due) {
        const auto& n = s->notification;
        DesktopNotifier::Shown shown{
            n.title, n.text, iconFile(assets, n.smallIcon), iconFile(assets, n.largeIcon), {}};
        shown.onClick = {thisProgram().string(), "--opened-from-notification",
                         std::to_string(s->id)};
        if (cl.dataDir) {
            shown.onClick.insert(shown.onClick.end(), {"--data-dir", cl.dataDir->string()});
        }
        if (!notifier->show(shown, error)) {
            diag << "tumblewick notify-due: notification " << s->id << " could not be shown ("
                 << error << "); it stays pending\n";
            ++failed;
            continue;
        }
        store.markShown(s->id);
        out << "delivered " << s->id << " (" << n.channel << "): " << n.text << "\n";
        if (trace.enabled()) {
            trace.line(
                jsonText(nlohmann::json{{"event", "notification"},
                                        {"what", "delivered"},
                                        {"id", s->id},
                                        {"text", n.text},
                                        {"channel", n.channel},
                                        {"fire_time", EventQueue::localTimeText(n.fireTime)}}));
        }
    }
    if (notifier->clickable() && cl.waitSeconds > 0) {
        notifier->waitForClicks(std::chrono::milliseconds(std::int64_t(cl.waitSeconds * 1000)));
    }
    return failed > 0 ? kUnreadable : 0;
}

}  // namespace tw
