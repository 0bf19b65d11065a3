#include "platform/local/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <algorithm>

namespace tw {

namespace {

struct ObjectUnref {
    void operator()(NotifyNotification* n) const { g_object_unref(n); }
};
struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct TextFree {
    void operator()(char* text) const { g_free(text); }
};
using TextPtr = std::unique_ptr<char, TextFree>;

}  // namespace

// One notification on the desktop and what a click on it runs.
struct DesktopNotifier::Entry {
    DesktopNotifier* owner = nullptr;
    std::vector<std::string> onClick;
    std::unique_ptr<NotifyNotification, ObjectUnref> notification;
    bool open = false;

    void closed() {
        if (open) {
            open = false;
            --owner->open_;
        }
    }
    void clicked() {
        ++owner->clicks_;
        if (!onClick.empty()) {
            std::vector<char*> argv;
            for (std::string& a : onClick) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            // Without DO_NOT_REAP_CHILD glib double-forks: the game outlives this command.
            GError* raw = nullptr;
            g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                          &raw);
            const std::unique_ptr<GError, ErrorFree> error(raw);
        }
        notify_notification_close(notification.get(), nullptr);
        closed();
    }
};

DesktopNotifier::DesktopNotifier(const Key&) {}

std::unique_ptr<DesktopNotifier> DesktopNotifier::connect(const std::string& appName,
                                                          std::string& why) {
    if (!notify_is_initted() && !notify_init(appName.c_str())) {
        why = "libnotify could not start";
        return nullptr;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* protocol = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &protocol)) {
        notify_uninit();
        why = "no notification service answers on the session bus";
        return nullptr;
    }
    const TextPtr n(name), ve(vendor), v(version), s(protocol);
    auto self = std::make_unique<DesktopNotifier>(Key{});
    self->server_ =
        std::string(name != nullptr ? name : "?") + " " + (version != nullptr ? version : "");
    GList* caps = notify_get_server_caps();
    for (GList* c = caps; c != nullptr; c = c->next) {
        self->actions_ = self->actions_ || g_strcmp0(static_cast<char*>(c->data), "actions") == 0;
    }
    g_list_free_full(caps, g_free);
    return self;
}

DesktopNotifier::~DesktopNotifier() {
    entries_.clear();  // before libnotify goes
    notify_uninit();
}

bool DesktopNotifier::show(const Shown& shown, std::string& why) {
    auto entry = std::make_unique<Entry>();
    entry->owner = this;
    entry->onClick = shown.onClick;
    entry->notification.reset(
        notify_notification_new(shown.title.c_str(), shown.text.c_str(), shown.icon.c_str()));
    NotifyNotification* const n = entry->notification.get();
    if (!shown.image.empty()) {
        notify_notification_set_hint(n, "image-path", g_variant_new_string(shown.image.c_str()));
    }
    Entry* const raw = entry.get();
    if (actions_ && !shown.onClick.empty()) {
        notify_notification_add_action(
            n, "default", "Play",
            [](NotifyNotification*, char*, gpointer data) { static_cast<Entry*>(data)->clicked(); },
            raw, nullptr);
    }
    g_signal_connect(n, "closed", G_CALLBACK(+[](NotifyNotification*, gpointer data) {
                         static_cast<Entry*>(data)->closed();
                     }),
                     raw);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        const std::unique_ptr<GError, ErrorFree> owned(error);
        why = error != nullptr ? error->message : "the notification service refused it";
        return false;
    }
    raw->open = true;
    ++open_;
    entries_.push_back(std::move(entry));
    return true;
}

void DesktopNotifier::waitForClicks(std::chrono::milliseconds longest) {
    if (open_ == 0 || longest.count() <= 0) {
        return;
    }
    bool timedOut = false;
    const guint timer = g_timeout_add(
        static_cast<guint>(std::min<long long>(longest.count(), 86'400'000)),
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut);
    while (open_ > 0 && !timedOut) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!timedOut) {
        g_source_remove(timer);
    }
}

}  // namespace tw
