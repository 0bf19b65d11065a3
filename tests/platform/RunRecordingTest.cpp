// The recording format: what is written reads back to the same bits, and a damaged or foreign
// file is refused with the line and the field that is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/RunRecorder.h"
#include "platform/RunReplay.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

RunStart sampleStart() {
    return RunStart{.seed = 18446744073709551615u,
                    .clockSimulated = false,
                    .clockStartNanoseconds = 1767225600123456789,
                    .level = 42,
                    .ads = "fill=0.3,delay=0.1,fail=0,playfail=1",
                    .missions = "/tmp/my missions.json",
                    .catalogue = 0x00f1e2d3c4b5a697u,
                    .culture = Culture{"de_DE.UTF-8", "%d.%m.%Y (%a)"},
                    .settings = {{"Volume", 1}, {"HighScore", -7}, {"Current_Level", 2147483647}},
                    .firstNotificationId = 17};
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RunRecording, ReadsBackWhatWasWrittenToTheBit) {
    std::vector<RecordedFrame> frames(3);
    // Steps a window measures have every bit set; a float through a double must not drift.
    frames[0].delta = 0.016794523f;
    frames[0].touches = {{0, TouchPhase::Began, {0.1f, 959.99994f}},
                         {1, TouchPhase::Moved, {-3.3333333f, 1e-7f}},
                         {9, TouchPhase::Stationary, {270.0f, 480.0f}}};
    frames[1].delta = 0.25f;
    frames[1].touches = {{0, TouchPhase::Ended, {1.0f / 3.0f, 2.0f / 3.0f}},
                         {1, TouchPhase::Canceled, {-10000.0f, 10000.0f}}};
    frames[1].back = frames[1].confirm = frames[1].focusLost = frames[1].focusGained = true;
    frames[2].delta = 0.0f;
    frames[2].quit = true;

    std::string text = formatRunStart(sampleStart());
    for (const auto& f : frames) {
        text += formatFrame(f);
    }
    std::string error;
    const auto replay = RunReplay::parse(text, error);
    ASSERT_TRUE(replay) << error << "\n" << text;

    const RunStart& start = replay->start();
    const RunStart expected = sampleStart();
    EXPECT_EQ(start.seed, expected.seed);
    EXPECT_EQ(start.clockSimulated, expected.clockSimulated);
    EXPECT_EQ(start.clockStartNanoseconds, expected.clockStartNanoseconds);
    EXPECT_EQ(start.level, expected.level);
    EXPECT_EQ(start.ads, expected.ads);
    EXPECT_EQ(start.missions, expected.missions);
    EXPECT_EQ(start.catalogue, expected.catalogue);
    EXPECT_EQ(start.culture, expected.culture);
    EXPECT_EQ(start.settings, expected.settings);
    EXPECT_EQ(start.firstNotificationId, expected.firstNotificationId);

    ASSERT_EQ(replay->frames().size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame& got = replay->frames()[i];
        const RecordedFrame& want = frames[i];
        EXPECT_TRUE(sameBits(got.delta, want.delta)) << "frame " << i;
        ASSERT_EQ(got.touches.size(), want.touches.size()) << "frame " << i;
        for (std::size_t t = 0; t < want.touches.size(); ++t) {
            EXPECT_EQ(got.touches[t].fingerId, want.touches[t].fingerId);
            EXPECT_EQ(got.touches[t].phase, want.touches[t].phase);
            EXPECT_TRUE(sameBits(got.touches[t].position.x, want.touches[t].position.x));
            EXPECT_TRUE(sameBits(got.touches[t].position.y, want.touches[t].position.y));
        }
        EXPECT_EQ(std::tuple(got.back, got.confirm, got.focusLost, got.focusGained, got.quit),
                  std::tuple(want.back, want.confirm, want.focusLost, want.focusGained, want.quit))
            << "frame " << i;
    }
    EXPECT_EQ(RunStart{}.level, std::nullopt);
    const auto plain =
        RunReplay::parse(formatRunStart(RunStart{.ads = "fill=1"}) + "frame 0.5\n", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->start().level, std::nullopt);
    EXPECT_EQ(plain->start().missions, "") << "the shipped catalogue";
}

// A frame put back into the engine's input is the frame as it was read from it: window
// touches, injected ones and the flags, in the same order.
TEST(RunRecording, AReplayedFrameIsTheInputThatWasRecorded) {
    Input live(540, 960);
    live.beginFrame();
    live.handle({.kind = InputEvent::Kind::PointerDown, .finger = 1, .position = {50, 60}});
    live.handle({.kind = InputEvent::Kind::KeyDown, .key = InputEvent::Key::Left});
    live.handle({.kind = InputEvent::Kind::KeyDown, .key = InputEvent::Key::Back});
    live.handle({.kind = InputEvent::Kind::FocusLost});
    live.inject({9, TouchPhase::Began, {270.5f, 100.25f}});
    live.endEvents();
    const RecordedFrame recorded = RecordedFrame::of(0.02f, live);
    ASSERT_EQ(recorded.touches.size(), 3u);

    std::string error;
    const auto replay =
        RunReplay::parse(formatRunStart(RunStart{.ads = "fill=1"}) + formatFrame(recorded), error);
    ASSERT_TRUE(replay) << error;
    Input again(540, 960);
    again.beginFrame();
    replay->apply(0, again);
    again.endEvents();
    EXPECT_EQ(formatFrame(RecordedFrame::of(0.02f, again)), formatFrame(recorded));
    EXPECT_TRUE(again.backPressed());
    EXPECT_TRUE(again.focusLost());
    EXPECT_FALSE(again.quitRequested());
}

// A recording made before the catalogue's hash and the culture were kept still plays: it
// knows neither, and the replay checks no catalogue and writes this machine's dates.
TEST(RunRecording, AVersionOneRecordingStillReads) {
    std::string error;
    const auto old = RunReplay::parse(
        "tumblewick-recording 1\nseed 5\nclock simulated 0\nlevel none\nads fill=1\n"
        "missions shipped\nsetting Volume 0\nframe 0.1\n",
        error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->start().catalogue, std::nullopt);
    EXPECT_EQ(old->start().culture, std::nullopt);
    EXPECT_EQ(old->frames().size(), 1u);
    EXPECT_TRUE(formatRunStart(sampleStart()).starts_with("tumblewick-recording 2\n"));
}

// Keys and pad buttons are kept by name and replayed for what they did: the focus moves, the
// confirm and the pause come back, and the lane key's touch comes back once, from the touches.
TEST(RunRecording, KeysAndPadButtonsReplayWhatTheyDidWithoutASecondLaneTouch) {
    Input live(540, 960);
    live.beginFrame();
    const auto press = [&live](InputEvent::Kind kind, const char* name) {
        const auto known =
            kind == InputEvent::Kind::PadDown ? padButtonNamed(name) : keyNamed(name);
        ASSERT_TRUE(known) << name;
        live.handle({.kind = kind, .key = known->key, .name = known->name});
    };
    press(InputEvent::Kind::KeyDown, "Left");
    press(InputEvent::Kind::KeyDown, "Shift+Tab");
    press(InputEvent::Kind::PadDown, "a");
    press(InputEvent::Kind::PadDown, "start");
    live.endEvents();
    const RecordedFrame recorded = RecordedFrame::of(0.02f, live);
    EXPECT_EQ(formatFrame(recorded),
              "frame 0.02 touch 0 began 135 480 key Left key Shift+Tab pad a pad start confirm\n");

    std::string error;
    const auto replay =
        RunReplay::parse(formatRunStart(RunStart{.ads = "fill=1"}) + formatFrame(recorded), error);
    ASSERT_TRUE(replay) << error;
    Input again(540, 960);
    again.beginFrame();
    replay->apply(0, again);
    again.endEvents();
    EXPECT_EQ(formatFrame(RecordedFrame::of(0.02f, again)), formatFrame(recorded));
    EXPECT_EQ(again.focusMoves(), live.focusMoves());
    EXPECT_EQ(again.focusMoves().size(), 2u);
    EXPECT_TRUE(again.confirmPressed());
    EXPECT_TRUE(again.pausePressed());
}

struct BadRecording {
    std::string body;  // after a good header, or the whole file when it starts with '!'
    std::string message;
};

// Named by the message it expects, so the test list reads as the list of faults.
void PrintTo(const BadRecording& bad, std::ostream* out) {
    *out << bad.message;
}

class RunRecordingErrors : public testing::TestWithParam<BadRecording> {};

TEST_P(RunRecordingErrors, NameTheLineAndTheField) {
    const BadRecording& bad = GetParam();
    const std::string header =
        "tumblewick-recording 1\nseed 5\nclock simulated 0\nlevel none\n"
        "ads fill=1\nmissions shipped\nsetting Volume 0\n";
    const std::string text = bad.body.starts_with('!') ? bad.body.substr(1) : header + bad.body;
    std::string error;
    EXPECT_FALSE(RunReplay::parse(text, error)) << text;
    EXPECT_NE(error.find(bad.message), std::string::npos) << "error: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunRecordingErrors,
    testing::Values(
        BadRecording{"!", "the recording is empty"},
        BadRecording{"!seed 5\n", "line 1: expected 'tumblewick-recording 2' first"},
        BadRecording{"!tumblewick-recording 3\n", "line 1: version 3 recordings are not read"},
        BadRecording{"!tumblewick-recording 0\n", "it reads versions 1 to 2"},
        BadRecording{"catalogue 12ab\nframe 0.1\n", "catalogue '12ab' is not 16 hex digits"},
        BadRecording{"catalogue 00F1E2D3C4B5A697\nframe 0.1\n", "is not 16 hex digits"},
        BadRecording{"catalogue 00f1e2d3c4b5a697 x\nframe 0.1\n", "expected 'catalogue <value>'"},
        BadRecording{"culture de_DE.UTF-8\nframe 0.1\n", "expected 'culture <locale name>"},
        BadRecording{"culture C %d\x1b[2J\nframe 0.1\n", "culture: the date pattern"},
        BadRecording{"culture C %d\nculture C %m\nframe 0.1\n", "culture given twice"},
        BadRecording{"!tumblewick-recording one\n", "the version after"},
        BadRecording{"!tumblewick-recording 1\nseed 5\nframe 0.1\n",
                     "line 3: the first frame comes before the 'clock' line"},
        BadRecording{"", "the recording has no frames"},
        BadRecording{"seed 6\nframe 0.1\n", "line 8: seed given twice"},
        BadRecording{"setting Volume 1\nframe 0.1\n", "line 8: setting 'Volume' given twice"},
        BadRecording{"setting HighScore 2147483648\nframe 0.1\n",
                     "setting 'HighScore': the value '2147483648' is not a whole number"},
        BadRecording{"setting HighScore\nframe 0.1\n", "expected 'setting <key> <value>'"},
        BadRecording{"speed 2\nframe 0.1\n", "line 8: unknown line 'speed'"},
        BadRecording{"frame 0.1\nseed 3\n", "line 9: 'seed' after the first frame"},
        BadRecording{"frame\n", "line 8: frame: the time step '' is not"},
        BadRecording{"frame -0.1\n", "frame: the time step '-0.1'"},
        BadRecording{"frame 2\n", "the time step '2' is not a number of seconds from 0 to 1"},
        BadRecording{"frame 1e-3\n", "the time step '1e-3'"},
        BadRecording{"frame nan\n", "the time step 'nan'"},
        BadRecording{"frame 0.1 touch 0 began 1\n", "touch needs <finger> <phase> <x> <y>"},
        BadRecording{"frame 0.1 touch -1 began 1 2\n", "touch finger '-1' is not a finger"},
        BadRecording{"frame 0.1 touch 0 tap 1 2\n", "touch phase 'tap' is not began"},
        BadRecording{"frame 0.1 touch 0 began 12a 2\n", "touch x '12a' is not a position"},
        BadRecording{"frame 0.1 touch 0 began 1 20000\n", "touch y '20000' is not a position"},
        BadRecording{"frame 0.1 back back\n", "frame: back given twice"},
        BadRecording{"frame 0.1 quit touch 0 began 1 2\n", "the flags come after the touches"},
        BadRecording{"frame 0.1 jump\n", "frame: unknown word 'jump'"},
        BadRecording{"frame 0.1 key Jump\n", "unknown key 'Jump'"},
        BadRecording{"frame 0.1 pad\n", "pad needs <button>"},
        BadRecording{"frame 0.1 back key Tab\n", "the flags come after the keys"},
        BadRecording{"frame 0.1 \x1b[2J\n", "unknown word '\\x1B[2J'"},
        BadRecording{"!tumblewick-recording 1\nseed -1\n", "seed '-1' is not a whole number"},
        BadRecording{"!tumblewick-recording 1\nclock maybe 0\n", "clock 'maybe' is neither"},
        BadRecording{"!tumblewick-recording 1\nclock real -5\n", "clock: the start '-5'"},
        BadRecording{"!tumblewick-recording 1\nlevel first\n", "level 'first' is neither"},
        BadRecording{"!tumblewick-recording 1\nads fill=2\n", "ads 'fill=2': fill takes a share"},
        BadRecording{"!tumblewick-recording 1\nmissions\n", "missions needs 'shipped' or a file"}));

TEST(RunRecording, ReadsOnlyARegularFileOfBoundedSize) {
    const fs::path dir = fs::temp_directory_path() / ("tw-recording-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(RunReplay::load(dir / "missing.txt", error));
    EXPECT_NE(error.find("cannot read the recording"), std::string::npos) << error;
    EXPECT_FALSE(RunReplay::load(dir, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    { std::ofstream(dir / "huge.txt") << "tumblewick-recording 1\n"; }
    fs::resize_file(dir / "huge.txt", RunReplay::kMaxFileBytes + 1);  // sparse: costs no disk
    EXPECT_FALSE(RunReplay::load(dir / "huge.txt", error));
    EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;
    { std::ofstream(dir / "bad.txt") << "tumblewick-recording 1\nseed x\n"; }
    EXPECT_FALSE(RunReplay::load(dir / "bad.txt", error));
    EXPECT_EQ(error,
              (dir / "bad.txt").string() + ": line 2: seed 'x' is not a whole number of 64 bits");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
