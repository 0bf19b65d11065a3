#pragma once

#include <string>

namespace tw {

// Opens a web address in the platform's browser.
class Browser {
public:
    virtual ~Browser() = default;
    // False when nothing could be opened (no browser, or no window to open it from).
    virtual bool open(const std::string& url) = 0;
};

}  // namespace tw
