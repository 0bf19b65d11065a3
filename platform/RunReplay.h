#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/RunRecorder.h"

namespace tw {

// A recording read back (the format is in RunRecorder.h). Each frame's input goes into the
// engine in place of the window's, so the game sees exactly what it saw when it was recorded.
class RunReplay {
public:
    // A recording of hours is a few tens of megabytes; anything larger is not one of ours.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr float kLongestStep = 1.0f;  // the window's loop never steps further

    // On the first bad line returns nothing and says where and which field in `error`
    // ("line 9: touch x '12a' is not a number").
    static std::optional<RunReplay> parse(const std::string& text, std::string& error);
    // Reads a regular file of at most kMaxFileBytes and parses it.
    static std::optional<RunReplay> load(const std::filesystem::path& file, std::string& error);

    const RunStart& start() const { return start_; }
    const std::vector<RecordedFrame>& frames() const { return frames_; }
    // Puts the input of frame `index` into `input`, as the window and the scripts would.
    void apply(std::size_t index, Input& input) const;

private:
    RunStart start_;
    std::vector<RecordedFrame> frames_;
};

}  // namespace tw
