#pragma once

#include <functional>

namespace tw {

// What a windowed run gives the platform's frame loop.
struct FrameSteps {
    std::function<bool()> step;            // one frame; false once the run is over
    std::function<double()> frameSeconds;  // how long a frame is meant to take
    std::function<int()> finish;           // saves everything; the exit status
};

// Drives the frames as the platform wants them. On the desktop: steps until the run is over,
// sleeping out what is left of each frame, and returns the exit status. In the browser: hands
// the steps to the page's frame callback (nothing may block the page) and returns 0 at once;
// the run finishes from a later frame.
int runFrameLoop(FrameSteps steps);

}  // namespace tw
