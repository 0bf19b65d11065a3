#pragma once

#include <optional>
#include <string_view>

struct SDL_Window;

namespace tw {

// How dense the display under a window is, the way the desktop sees it: the Xft.dpi the
// desktop has set in the X resource database (what toolkits scale their windows by), else
// what SDL measures from the display's size, else the desktop's reference of 96. Only X11
// windows are scaled by it: other drivers' compositors scale windows themselves.
class DisplayDpi {
public:
    static double of(SDL_Window* window);
    // The Xft.dpi entry of an X resource database's text ("Xft.dpi:\t192\n..."), if any.
    static std::optional<double> xftDpiIn(std::string_view resources);
};

}  // namespace tw
