#include <cstring>
#include <optional>
#include <string>

#include "platform/RunRecorder.h"
#include "platform/RunReplay.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameFrame(const RecordedFrame& a, const RecordedFrame& b) {
    if (!sameBits(a.delta, b.delta) || a.touches.size() != b.touches.size() || a.back != b.back ||
        a.confirm != b.confirm || a.focusLost != b.focusLost || a.focusGained != b.focusGained ||
        a.quit != b.quit || a.presses != b.presses) {
        return false;
    }
    for (std::size_t i = 0; i < a.touches.size(); ++i) {
        const Touch& s = a.touches[i];
        const Touch& t = b.touches[i];
        if (s.fingerId != t.fingerId || s.phase != t.phase ||
            !sameBits(s.position.x, t.position.x) || !sameBits(s.position.y, t.position.y)) {
            return false;
        }
    }
    return true;
}

bool sameStart(const RunStart& a, const RunStart& b) {
    return a.seed == b.seed && a.clockSimulated == b.clockSimulated &&
           a.clockStartNanoseconds == b.clockStartNanoseconds && a.level == b.level &&
           a.ads == b.ads && a.missions == b.missions && a.settings == b.settings &&
           a.firstNotificationId == b.firstNotificationId;
}

}  // namespace

std::string checkRecording(std::string_view bytes) {
    std::string error;
    const std::optional<RunReplay> replay = RunReplay::parse(std::string(bytes), error);
    if (!replay) {
        if (error.empty() || !isOneLine(error)) {
            return "a refused recording is not explained on one clean line: " + shownBytes(error);
        }
        return {};
    }
    for (const RecordedFrame& f : replay->frames()) {
        if (!(f.delta >= 0.0f && f.delta <= RunReplay::kLongestStep)) {
            return "a frame step of " + std::to_string(f.delta) + " s was accepted";
        }
    }

    // A recording that was accepted is written again as the recorder writes it; reading that
    // back must give the same run, to the bit, or a replay would drift from the run.
    std::string again = formatRunStart(replay->start());
    for (const RecordedFrame& f : replay->frames()) {
        again += formatFrame(f);
    }
    std::string againError;
    const std::optional<RunReplay> reread = RunReplay::parse(again, againError);
    if (!reread) {
        return "the recording as written again is refused (" + againError +
               "): " + shownBytes(again);
    }
    if (!sameStart(replay->start(), reread->start())) {
        return "the start of the run reads back differently: " + shownBytes(again);
    }
    if (replay->frames().size() != reread->frames().size()) {
        return "the frames read back to a different count";
    }
    for (std::size_t i = 0; i < replay->frames().size(); ++i) {
        if (!sameFrame(replay->frames()[i], reread->frames()[i])) {
            return "frame " + std::to_string(i) + " reads back differently: " + shownBytes(again);
        }
    }
    return {};
}

}  // namespace tw::fuzz
