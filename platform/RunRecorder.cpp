#include "platform/RunRecorder.h"

#include "platform/DecimalText.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/FileReason.h"
#include "platform/Fnv1a.h"

namespace tw {

namespace {

// The shortest plain decimal that reads back as the same float.
std::string plain(float value) {
    return shortestFixed(value);
}

}  // namespace

RecordedFrame RecordedFrame::of(float delta, const Input& input) {
    RecordedFrame f;
    f.delta = delta;
    f.touches = input.touches();
    f.presses = input.namedPresses();
    f.back = input.backPressed();
    f.confirm = input.confirmPressed();
    f.focusLost = input.focusLost();
    f.focusGained = input.focusGained();
    f.quit = input.quitRequested();
    return f;
}

std::string formatRunStart(const RunStart& start) {
    std::string text =
        std::string(kRecordingMagic) + " " + std::to_string(kRecordingVersion) + "\nseed " +
        std::to_string(start.seed) + "\nclock " + (start.clockSimulated ? "simulated " : "real ") +
        std::to_string(start.clockStartNanoseconds) + "\nlevel " +
        (start.level ? std::to_string(*start.level) : "none") + "\nads " + start.ads +
        "\nmissions " + (start.missions.empty() ? "shipped" : start.missions) + "\nnotifications " +
        std::to_string(start.firstNotificationId) + "\n";
    if (start.catalogue) {
        text += "catalogue " + hex16(*start.catalogue) + "\n";
    }
    if (start.culture) {
        text += "culture " + start.culture->name + " " + start.culture->datePattern + "\n";
    }
    for (const auto& [key, value] : start.settings) {
        text += "setting " + key + " " + std::to_string(value) + "\n";
    }
    return text;
}

std::string formatFrame(const RecordedFrame& frame) {
    std::string text = "frame " + plain(frame.delta);
    for (const Touch& t : frame.touches) {
        text += " touch " + std::to_string(t.fingerId) + " " + phaseName(t.phase) + " " +
                plain(t.position.x) + " " + plain(t.position.y);
    }
    for (const NamedPress& p : frame.presses) {
        text += (p.pad ? " pad " : " key ") + p.name;
    }
    const std::pair<bool, const char*> flags[] = {{frame.back, " back"},
                                                  {frame.confirm, " confirm"},
                                                  {frame.focusLost, " focus-lost"},
                                                  {frame.focusGained, " focus-gained"},
                                                  {frame.quit, " quit"}};
    for (const auto& [set, word] : flags) {
        if (set) {
            text += word;
        }
    }
    return text + "\n";
}

bool RunRecorder::open(const std::filesystem::path& file, const RunStart& start,
                       std::ostream& diag) {
    errno = 0;
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        const std::string why = whyUnwritable(file, errno);
        diag << "tumblewick: cannot write the recording " << file
             << (why.empty() ? "" : " (" + why + ")") << "\n";
        return false;
    }
    file_ = file;
    diag_ = &diag;
    failed_ = false;
    write(formatRunStart(start));
    return !failed_;
}

void RunRecorder::record(float delta, const Input& input) {
    if (!out_.is_open()) {
        return;  // not recording
    }
    write(formatFrame(RecordedFrame::of(delta, input)));
}

void RunRecorder::write(const std::string& text) {
    if (!out_.is_open() || failed_) {
        return;
    }
    errno = 0;
    out_ << text;
    out_.flush();  // what a bug report needs most is the frames just before a crash
    if (!out_) {
        const int error = errno;
        failed_ = true;
        *diag_ << "tumblewick: cannot write the recording " << file_;
        if (error != 0) {
            *diag_ << " (" << std::strerror(error) << ")";
        }
        *diag_ << "; nothing more is recorded\n";
    }
}

}  // namespace tw
