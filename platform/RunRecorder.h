#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Culture.h"
#include "platform/Input.h"

namespace tw {

// What a run started from, all a replay needs besides the frames.
struct RunStart {
    std::uint64_t seed = 0;
    // The date and time of day at the first frame (nanoseconds since 1970 UTC), and whether
    // the run's clock was a simulated one (headless) or the computer's.
    bool clockSimulated = false;
    std::int64_t clockStartNanoseconds = 0;
    std::optional<std::int32_t> level;  // the level the run was started straight into, as stored
    std::string ads;                    // the ad settings, "fill=1,delay=0.5,fail=0,playfail=0"
    std::string missions;               // the catalogue file named for the run; empty: shipped
    // What identifies the catalogue's content, a 64-bit FNV-1a of its bytes as the run read
    // them, and the culture its dates were written in. Unknown in version 1 recordings.
    std::optional<std::uint64_t> catalogue;
    std::optional<Culture> culture;
    std::vector<std::pair<std::string, std::int32_t>> settings;  // the stored values, as read
    // The identifier the run's first notification gets: the schedule on disk goes on from its
    // last one, which a replay without that file must follow.
    std::int32_t firstNotificationId = 1;
};

// One frame as the game saw it: its time step and its input after every source had its say.
struct RecordedFrame {
    float delta = 0.0f;  // real seconds
    std::vector<Touch> touches;
    std::vector<NamedPress> presses;  // keys and pad buttons that went down
    bool back = false;
    bool confirm = false;
    bool focusLost = false;
    bool focusGained = false;
    bool quit = false;

    static RecordedFrame of(float delta, const Input& input);
};

// The recording format, one line each (see the README):
//   tumblewick-recording 2          (version 1, without key and pad, is read too)
//   seed 42
//   clock simulated|real <nanoseconds since 1970>
//   level none|<stored level>
//   ads <settings>
//   missions shipped|<file>
//   catalogue <16 hex digits>      (version 2)
//   culture <locale name> <date pattern>   (version 2)
//   setting <key> <value>          (one per stored value)
//   frame <delta> [touch <finger> <phase> <x> <y>]... [key <name>|pad <button>]... [back]
//         [confirm] [focus-lost] [focus-gained] [quit]
// Numbers are written so that reading them back gives the same bits.
inline constexpr const char* kRecordingMagic = "tumblewick-recording";
inline constexpr int kRecordingVersion = 2;
inline constexpr int kOldestRecordingVersion = 1;  // still read
std::string formatRunStart(const RunStart& start);
std::string formatFrame(const RecordedFrame& frame);

// Writes a run as it is played. Every frame goes to the file as soon as it is played, so a
// run that crashes still leaves its recording up to the frame before. A write that fails is
// reported once on diag and nothing more is written.
class RunRecorder {
public:
    // Creates the file and writes the start; false (with a message on diag) when it cannot.
    bool open(const std::filesystem::path& file, const RunStart& start, std::ostream& diag);
    // Records the frame just played: `delta` and the engine's input, read after the frame.
    void record(float delta, const Input& input);
    bool failed() const { return failed_; }

private:
    void write(const std::string& text);

    std::ofstream out_;
    std::filesystem::path file_;
    std::ostream* diag_ = nullptr;
    bool failed_ = false;
};

}  // namespace tw
