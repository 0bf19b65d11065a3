#include "platform/local/DesktopNotifier.h"

namespace tw {

// A page has no desktop notification service to connect to: the browser shows a due
// reminder while the game is open (the page's own script), and nothing while it is closed.
struct DesktopNotifier::Entry {};

std::unique_ptr<DesktopNotifier> DesktopNotifier::connect(const std::string&, std::string& why) {
    why = "a web page has no desktop notification service";
    return nullptr;
}

DesktopNotifier::DesktopNotifier(const Key&) {}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::show(const Shown&, std::string& why) {
    why = "a web page has no desktop notification service";
    return false;
}

void DesktopNotifier::waitForClicks(std::chrono::milliseconds) {
    open_ = 0;  // nothing was shown, so nothing is waited for
}

}  // namespace tw
