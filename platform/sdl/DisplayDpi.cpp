#include "platform/sdl/DisplayDpi.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cmath>

#include "platform/PlainNumber.h"
#include "platform/WindowPlacement.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TW_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace tw {

namespace {

// Densities a desktop can really have; anything else is a damaged entry or a bad measure.
bool plausible(double dpi) {
    return std::isfinite(dpi) && dpi >= 48.0 && dpi <= 960.0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> xResourceDpi(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TW_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    const char* resources = XResourceManagerString(info.info.x11.display);
    return resources != nullptr ? DisplayDpi::xftDpiIn(resources) : std::nullopt;
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace

std::optional<double> DisplayDpi::xftDpiIn(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        double dpi = 0;
        if (parsePlainDecimal(trimmed(line.substr(colon + 1)), false, dpi) && plausible(dpi)) {
            found = dpi;  // the last entry wins, as in the database
        }
    }
    return found;
}

double DisplayDpi::of(SDL_Window* window) {
    // Other drivers (Wayland's) size windows in points the compositor scales itself: scaling
    // them here too would scale them twice.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") {
        return WindowPlacement::kReferenceDpi;
    }
    if (const auto dpi = xResourceDpi(window)) {
        return *dpi;
    }
    // A measured density only counts where it is clearly high: ordinary monitors measure 80
    // to 115 dpi, and desktops draw them all at the reference.
    constexpr float kClearlyDense = 1.25f * float(WindowPlacement::kReferenceDpi);
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 &&
        plausible(diagonal) && diagonal >= kClearlyDense) {
        return diagonal;
    }
    return WindowPlacement::kReferenceDpi;
}

}  // namespace tw
