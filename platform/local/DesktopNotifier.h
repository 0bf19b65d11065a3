#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

// The desktop's notification service (freedesktop, through libnotify): shows notifications
// and, when one is clicked, runs the command given with it. A process of its own talks to it
// (`notify-due`): clicks only arrive while it waits for them.
class DesktopNotifier {
public:
    struct Shown {
        std::string title;
        std::string text;
        std::string icon;                  // a file path or an icon name
        std::string image;                 // the large picture beside the text, a file path
        std::vector<std::string> onClick;  // program and arguments; empty: a click does nothing
    };

    // Connects to the service; nothing (with the reason in `why`) when none answers.
    static std::unique_ptr<DesktopNotifier> connect(const std::string& appName, std::string& why);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // The service's name and version, as it reports them.
    const std::string& serverName() const { return server_; }
    // False when the service shows notifications but offers no clicks on them.
    bool clickable() const { return actions_; }
    bool show(const Shown& shown, std::string& why);
    // Waits until every notification shown is closed or clicked, or `longest` has passed.
    void waitForClicks(std::chrono::milliseconds longest);
    int clicks() const { return clicks_; }

private:
    struct Entry;
    struct Key {};

public:
    explicit DesktopNotifier(const Key&);

private:
    std::string server_;
    bool actions_ = false;
    int clicks_ = 0;
    int open_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tw
