#pragma once

#include <thread>
#include <utility>

namespace tw {

// A thread that is joined when it goes out of scope, so no worker outlives what it uses
// (not every standard library the game builds with has std::jthread).
class JoiningThread {
public:
    template <class F>
    explicit JoiningThread(F&& work) : thread_(std::forward<F>(work)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&&) = delete;
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;
    ~JoiningThread() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::thread thread_;
};

}  // namespace tw
