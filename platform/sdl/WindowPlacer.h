#pragma once

#include "platform/WindowPlacement.h"

struct SDL_Window;

namespace tw {

// Gives a new, still hidden SDL window its first size and place and shows it; then toggles it
// in and out of full screen and tells where the player has it. The window manager's frame is
// only known once the window is shown, so the place is worked out again with it then.
class WindowPlacer {
public:
    // How the first size was chosen, as the trace names it.
    enum class Choice { Asked, Remembered, Fitted, Canvas };

    WindowPlacer(SDL_Window* window, int canvasWidth, int canvasHeight,
                 const WindowRequest& request);

    void toggleFullScreen();
    bool fullScreen() const { return fullScreen_; }
    // Where the window is now; while full screen, where it was before.
    WindowPlacement placement() const;
    Choice choice() const { return choice_; }
    double dpi() const { return dpi_; }

    static const char* name(Choice choice);

private:
    ScreenRect choose(const WindowRequest& request, const WindowBorders& borders);
    void apply(const ScreenRect& rect);
    ScreenRect current() const;

    SDL_Window* window_;
    const int canvasW_;
    const int canvasH_;
    double dpi_ = WindowPlacement::kReferenceDpi;
    Choice choice_ = Choice::Canvas;
    bool fullScreen_ = false;
    ScreenRect windowed_;  // kept while full screen
};

}  // namespace tw
