#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tw {

// A rectangle on the desktop, in device pixels (y grows downwards).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The window manager's frame around the window's drawing area.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where the window's drawing area is on the desktop and whether it fills its display. The
// rectangle is the windowed one, also while full screen: leaving full screen goes back to it.
struct WindowPlacement {
    ScreenRect rect;
    bool fullScreen = false;

    bool operator==(const WindowPlacement&) const = default;

    // The desktop's own reference density: a display at this many dots per inch shows the
    // canvas at one device pixel per canvas pixel.
    static constexpr double kReferenceDpi = 96.0;

    // The first window on a display whose usable area (the screen less panels and docks) is
    // `usable`: the canvas's aspect, scaled with the display's density, shrunk until it fits
    // inside the usable area with its frame, and centred there, so that neither the title bar
    // nor the drawing area lies off the screen.
    static ScreenRect fitted(const ScreenRect& usable, const WindowBorders& borders, double dpi,
                             int canvasWidth, int canvasHeight);
    // A window of exactly `width` x `height` centred in `usable` with its frame; when it is
    // larger than the room, its title bar and left edge stay on the screen.
    static ScreenRect centred(const ScreenRect& usable, const WindowBorders& borders, int width,
                              int height);
    // True when the drawing area `rect` with its frame lies whole inside one of `usableAreas`.
    static bool fitsOn(const ScreenRect& rect, const WindowBorders& borders,
                       const std::vector<ScreenRect>& usableAreas);
};

// What the command line or the last launch asks of the first window.
struct WindowRequest {
    std::optional<ScreenRect> exact;            // a size asked for (x and y unused), as it is
    std::optional<WindowPlacement> remembered;  // where the player left it last time
    bool fitToDisplay = false;                  // otherwise the canvas's own size
};

// Reads "540x960" as a window size: plain decimal sides of 64 to 16384 pixels.
std::optional<ScreenRect> parseWindowSize(std::string_view text);

}  // namespace tw
