#include "platform/FrameLoop.h"

#include <chrono>
#include <thread>

namespace tw {

int runFrameLoop(FrameSteps steps) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto start = Clock::now();
        if (!steps.step()) {
            break;
        }
        const auto budget = std::chrono::duration<double>(steps.frameSeconds());
        const auto spent = Clock::now() - start;
        if (spent < budget) {
            std::this_thread::sleep_for(budget - spent);
        }
    }
    return steps.finish();
}

}  // namespace tw
