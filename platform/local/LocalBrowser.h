#pragma once

#include "platform/Browser.h"

namespace tw {

class Time;
class Trace;

// Opens web addresses and local pages with the desktop's own handler (only when the game has a
// window: a headless run opens nothing); every address asked for goes to the trace either way.
class LocalBrowser final : public Browser {
public:
    LocalBrowser(const Time& time, Trace& trace) : time_(time), trace_(trace) {}
    void allowOpening(bool allow) { allow_ = allow; }
    bool open(const std::string& url) override;
    // What may be opened: web addresses, and file:// addresses of HTML pages that exist.
    static bool opens(const std::string& url);

private:
    const Time& time_;
    Trace& trace_;
    bool allow_ = false;
};

}  // namespace tw
