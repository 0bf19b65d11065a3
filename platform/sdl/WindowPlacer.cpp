#include "platform/sdl/WindowPlacer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/DisplayDpi.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TW_HAVE_X11)
#include <X11/Xatom.h>
#endif

namespace tw {

namespace {

// How long a window manager may take to put its frame round a new window.
constexpr Uint32 kFrameWaitMs = 500;

std::vector<ScreenRect> usableAreas() {
    std::vector<ScreenRect> areas;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) {
            areas.push_back({r.x, r.y, r.w, r.h});
        }
    }
    return areas;
}

ScreenRect usableAreaOf(SDL_Window* window) {
    SDL_Rect r{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) {
        return {r.x, r.y, r.w, r.h};
    }
    return {0, 0, 0, 0};
}

WindowBorders bordersOf(SDL_Window* window) {
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) {
        return {};
    }
    return b;
}

// True when a window manager runs on the window's X display (it names itself on the root
// window); without one no frame will come, and waiting for it would only slow the start.
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TW_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                       XA_WINDOW, &type, &format, &items, &left, &data);
    const bool found = got == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
#else
    (void)window;
    return false;
#endif
}

// The frame once the window manager has put it round the shown window.
WindowBorders waitForFrame(SDL_Window* window) {
    if (!windowManagerRuns(window)) {
        return {};
    }
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();  // the frame's size arrives as a property change of the window
        const WindowBorders b = bordersOf(window);
        if (b.top > 0 || b.left > 0 || b.bottom > 0 || b.right > 0 ||
            SDL_GetTicks() - start >= kFrameWaitMs) {
            return b;
        }
        SDL_Delay(5);
    }
}

}  // namespace

WindowPlacer::WindowPlacer(SDL_Window* window, int canvasWidth, int canvasHeight,
                           const WindowRequest& request)
    : window_(window), canvasW_(canvasWidth), canvasH_(canvasHeight) {
    dpi_ = DisplayDpi::of(window_);
    apply(choose(request, {}));
    SDL_ShowWindow(window_);
    // Placed again with its frame: where the frame would stick out of the screen, and because
    // a window manager puts the frame, not the drawing area, where a new window asked to be.
    if (const WindowBorders frame = waitForFrame(window_);
        frame.top > 0 || frame.left > 0 || frame.bottom > 0 || frame.right > 0) {
        apply(choose(request, frame));
    }
    windowed_ = current();
    if (request.remembered && request.remembered->fullScreen && !request.exact) {
        toggleFullScreen();
    }
}

ScreenRect WindowPlacer::choose(const WindowRequest& request, const WindowBorders& borders) {
    const ScreenRect usable = usableAreaOf(window_);
    if (request.exact) {
        choice_ = Choice::Asked;
        return WindowPlacement::centred(usable, borders, request.exact->width,
                                        request.exact->height);
    }
    if (request.remembered &&
        WindowPlacement::fitsOn(request.remembered->rect, borders, usableAreas())) {
        choice_ = Choice::Remembered;
        return request.remembered->rect;
    }
    if (request.fitToDisplay && usable.width > 0) {
        choice_ = Choice::Fitted;
        return WindowPlacement::fitted(usable, borders, dpi_, canvasW_, canvasH_);
    }
    choice_ = Choice::Canvas;
    return WindowPlacement::centred(usable, borders, canvasW_, canvasH_);
}

void WindowPlacer::apply(const ScreenRect& rect) {
    SDL_SetWindowSize(window_, rect.width, rect.height);
    SDL_SetWindowPosition(window_, rect.x, rect.y);
}

ScreenRect WindowPlacer::current() const {
    ScreenRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    return r;
}

void WindowPlacer::toggleFullScreen() {
    if (!fullScreen_) {
        windowed_ = current();
    }
    // The desktop's own mode: no mode switch, and the canvas is letterboxed as in a window.
    if (SDL_SetWindowFullscreen(window_, fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        return;
    }
    fullScreen_ = !fullScreen_;
    if (!fullScreen_) {
        apply(windowed_);  // not every video driver gives the old size back by itself
    }
}

WindowPlacement WindowPlacer::placement() const {
    return {fullScreen_ ? windowed_ : current(), fullScreen_};
}

const char* WindowPlacer::name(Choice choice) {
    switch (choice) {
        case Choice::Asked:
            return "asked";
        case Choice::Remembered:
            return "remembered";
        case Choice::Fitted:
            return "fitted";
        case Choice::Canvas:
            break;
    }
    return "canvas";
}

}  // namespace tw
