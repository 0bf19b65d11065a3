#include "platform/FrameLoop.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

namespace tw {

namespace {

// The browser calls this once per display frame (requestAnimationFrame): one game frame each,
// so the page never waits on the game. It owns the steps until the run is over.
void browserFrame(void* arg) {
    auto* const steps = static_cast<FrameSteps*>(arg);
    if (steps->step()) {
        return;
    }
    emscripten_cancel_main_loop();
    const std::unique_ptr<FrameSteps> owned(steps);
    const int status = owned->finish();
    // The page shows that the game has ended (there is no process to exit).
    const std::string call =
        "if (Module.onGameEnd) Module.onGameEnd(" + std::to_string(status) + ");";
    emscripten_run_script(call.c_str());
}

}  // namespace

int runFrameLoop(FrameSteps steps) {
    auto owned = std::make_unique<FrameSteps>(std::move(steps));
    // 0 frames per second: at the display's own rate. Not simulating an endless loop, so
    // main returns and the page goes on.
    emscripten_set_main_loop_arg(browserFrame, owned.release(), 0, 0);
    return 0;
}

}  // namespace tw
