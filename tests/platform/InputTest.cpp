// The per-frame touch list built from window events and injected touches, and the scripted
// touches that feed it.
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/InputScript.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/sdl/SdlWindow.h"

namespace tw {
namespace {

using Kind = InputEvent::Kind;
using Key = InputEvent::Key;

InputEvent pointer(Kind kind, float x, float y, int finger = 0) {
    return {.kind = kind, .finger = finger, .position = {x, y}};
}
InputEvent down(float x, float y, int finger = 0) {
    return pointer(Kind::PointerDown, x, y, finger);
}
InputEvent move(float x, float y, int finger = 0) {
    return pointer(Kind::PointerMove, x, y, finger);
}
InputEvent up(float x, float y, int finger = 0) {
    return pointer(Kind::PointerUp, x, y, finger);
}
InputEvent key(Kind kind, Key k) {
    return {.kind = kind, .key = k};
}

// "finger phase x,y" per touch, joined by "; ".
std::string describe(const std::vector<Touch>& touches) {
    std::string out;
    for (const Touch& t : touches) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%d %s %g,%g", out.empty() ? "" : "; ", t.fingerId,
                      phaseName(t.phase), double(t.position.x), double(t.position.y));
        out += buf;
    }
    return out;
}

// One frame of the loop: new frame, the frame's events, injected touches, the list.
std::string frame(Input& input, const std::vector<InputEvent>& events,
                  const std::vector<Touch>& injected = {}) {
    input.beginFrame();
    for (const auto& e : events) {
        input.handle(e);
    }
    for (const auto& t : injected) {
        input.inject(t);
    }
    input.endEvents();
    return describe(input.touches());
}

struct Step {
    std::vector<InputEvent> events;
    std::string touches;
};

TEST(InputTouches, PhasesFollowTheFingerFromPressToRelease) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"press, hold, drag, release",
         {{{down(100, 200)}, "0 began 100,200"},
          {{}, "0 stationary 100,200"},
          {{move(110, 220)}, "0 moved 110,220"},
          {{}, "0 stationary 110,220"},
          {{move(120, 230), up(121, 231)}, "0 ended 121,231"},
          {{}, ""}}},
        {"press and release inside one frame",
         {{{down(5, 6), up(5, 6)}, "0 began 5,6"}, {{}, "0 ended 5,6"}, {{}, ""}}},
        {"dragged in the frame it began",
         {{{down(5, 6), move(7, 8)}, "0 began 7,8"}, {{}, "0 stationary 7,8"}}},
        {"two fingers",
         {{{down(10, 10, 1), down(20, 20, 0)}, "0 began 20,20; 1 began 10,10"},
          {{up(20, 20, 0)}, "0 ended 20,20; 1 stationary 10,10"},
          {{}, "1 stationary 10,10"}}},
        {"left key",
         {{{key(Kind::KeyDown, Key::Left)}, "0 began 135,480"},
          {{key(Kind::KeyDown, Key::Left)}, "0 stationary 135,480"},  // key repeat
          {{key(Kind::KeyUp, Key::Left)}, "0 ended 135,480"},
          {{}, ""}}},
        {"right key tapped inside one frame",
         {{{key(Kind::KeyDown, Key::Right), key(Kind::KeyUp, Key::Right)}, "0 began 405,480"},
          {{}, "0 ended 405,480"},
          {{}, ""}}},
        {"key while the mouse is held",
         {{{down(50, 60)}, "0 began 50,60"},
          {{key(Kind::KeyDown, Key::Right)}, "0 stationary 50,60; 1 began 405,480"},
          {{key(Kind::KeyUp, Key::Right), key(Kind::KeyDown, Key::Left)},
           "0 stationary 50,60; 1 ended 405,480; 2 began 135,480"}}},
        {"mouse while a key is held gets its own finger number",
         {{{key(Kind::KeyDown, Key::Left)}, "0 began 135,480"},
          {{down(400, 70)}, "0 stationary 135,480; 1 began 400,70"},
          {{move(410, 80)}, "0 stationary 135,480; 1 moved 410,80"},
          {{up(410, 80)}, "0 stationary 135,480; 1 ended 410,80"}}},
        {"other keys make no touch", {{{key(Kind::KeyDown, Key::Other)}, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input(540, 960);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(frame(input, c.steps[i].events), c.steps[i].touches) << "frame " << i;
        }
    }
}

TEST(InputTouches, BackKeyCountsForItsFrameOnly) {
    Input input(540, 960);
    EXPECT_EQ(frame(input, {key(Kind::KeyDown, Key::Back)}), "");
    EXPECT_TRUE(input.backPressed());
    frame(input, {});
    EXPECT_FALSE(input.backPressed());
    frame(input, {key(Kind::KeyUp, Key::Back)});
    EXPECT_FALSE(input.backPressed());
    input.beginFrame();
    input.pressBack();
    input.endEvents();
    EXPECT_TRUE(input.backPressed());
    frame(input, {});
    EXPECT_FALSE(input.backPressed());
}

TEST(InputTouches, InjectedTouchesComeAfterHeldOnesInTheirOrder) {
    Input input(540, 960);
    frame(input, {down(10, 10)});
    const std::vector<Touch> injected{{7, TouchPhase::Began, {1, 2}},
                                      {2, TouchPhase::Ended, {3, 4}}};
    EXPECT_EQ(frame(input, {key(Kind::KeyDown, Key::Right)}, injected),
              "0 stationary 10,10; 1 began 405,480; 7 began 1,2; 2 ended 3,4");
    // They last one frame.
    EXPECT_EQ(frame(input, {}), "0 stationary 10,10; 1 stationary 405,480");
}

// ---- Scripted touches -----------------------------------------------------------------------

TEST(InputScriptParse, ReadsFramesSecondsEveryPhaseAndSkipsCommentsAndBlanks) {
    const std::string frames =
        "# a recorded run\n"
        "\n"
        "0 0 began 100 200\n"
        "   \t\n"
        "  0 1 moved 10.5 -20\r\n"
        "\t# indented comment\n"
        "3 0 stationary 1 2\n"
        "3 0 ended 1 2  # lifted\n"
        "12 3 canceled 540 960";
    std::string error;
    const auto script = InputScript::parse(frames, error);
    ASSERT_TRUE(script) << error;
    struct Want {
        long long frame;
        int finger;
        TouchPhase phase;
        Vec2 at;
    };
    const std::vector<Want> want{{0, 0, TouchPhase::Began, {100, 200}},
                                 {0, 1, TouchPhase::Moved, {10.5f, -20}},
                                 {3, 0, TouchPhase::Stationary, {1, 2}},
                                 {3, 0, TouchPhase::Ended, {1, 2}},
                                 {12, 3, TouchPhase::Canceled, {540, 960}}};
    ASSERT_EQ(script->lines().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const InputScript::Line& line = script->lines()[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(line.byTime);
        EXPECT_EQ(line.frame, want[i].frame);
        EXPECT_EQ(line.touch.fingerId, want[i].finger);
        EXPECT_EQ(line.touch.phase, want[i].phase);
        EXPECT_EQ(line.touch.position, want[i].at);
    }

    const auto timed =
        InputScript::parse("0s 0 began 1 1\n2.5s 0 ended 1 1\n2.5s 1 began 3 3\n", error);
    ASSERT_TRUE(timed) << error;
    ASSERT_EQ(timed->lines().size(), 3u);
    EXPECT_TRUE(timed->lines()[1].byTime);
    EXPECT_DOUBLE_EQ(timed->lines()[1].seconds, 2.5);

    // The edges of what is taken: leading zeros, the furthest positions off the canvas.
    const auto edges =
        InputScript::parse("007 0 began -10000 10000.0\n8 12 ended 0.25 -0\n", error);
    ASSERT_TRUE(edges) << error;
    ASSERT_EQ(edges->lines().size(), 2u);
    EXPECT_EQ(edges->lines()[0].frame, 7);
    EXPECT_EQ(edges->lines()[0].touch.position, (Vec2{-10000, 10000}));
    EXPECT_EQ(edges->lines()[1].touch.fingerId, 12);
    EXPECT_EQ(edges->lines()[1].touch.position, (Vec2{0.25f, 0}));

    const auto empty = InputScript::parse("# nothing\n\n", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->finished());
}

TEST(InputScriptParse, TheFirstBadLineIsNamedWithTheReason) {
    struct Case {
        std::string text;
        int line;
        std::string reason;  // a part the message must hold
    };
    const std::vector<Case> cases{
        {"0 0 tap 1 2", 1, "unknown phase 'tap'"},
        {"# header\n\n0 0 began 1", 3, "expected"},
        {"0 0 began", 1, "expected"},
        {"0 0 began nan 2", 1, "x 'nan' is not a number"},
        {"0 0 began 1 2 3", 1, "unexpected '3'"},
        {"-1 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"-0.5s 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"1.5 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"s 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"nans 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"infs 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"x 0 began 1 2", 1, "neither a frame number nor seconds"},
        {"0 -1 began 1 2", 1, "finger"},
        {"0 0 began 1 2\n1s 0 ended 1 2", 2, "not both"},
        {"1s 0 began 1 2\n# then\n5 0 ended 1 2", 3, "not both"},
        {"5 0 began 1 2\n3 0 ended 1 2", 2, "time order"},
        {"0.5s 0 began 1 2\n0.25s 0 ended 1 2", 2, "time order"},
        // Frames past 2^53 that a double would take for the same number.
        {"9007199254740993 0 began 1 2\n9007199254740992 0 ended 1 2", 2, "time order"},
        // Only plain decimal frames and seconds: no sign, hex, exponent, or overflow.
        {"+5 0 began 1 2", 1, "the time '+5' is neither"},
        {"0x1p3s 0 began 1 2", 1, "the time '0x1p3s' is neither"},
        {"0x10 0 began 1 2", 1, "the time '0x10' is neither"},
        {"1e3s 0 began 1 2", 1, "the time '1e3s' is neither"},
        {"+2.5s 0 began 1 2", 1, "the time '+2.5s' is neither"},
        {".5s 0 began 1 2", 1, "the time '.5s' is neither"},
        {"99999999999999999999 0 began 1 2", 1, "the time '99999999999999999999' is neither"},
        // Finger numbers: whole, not negative, and fitting a finger number.
        {"0 -1 began 1 2", 1, "the finger '-1' is not a finger number (0, 1, 2...)"},
        {"0 +1 began 1 2", 1, "the finger '+1' is not a finger number"},
        {"0 1.0 began 1 2", 1, "the finger '1.0' is not a finger number"},
        {"0 99999999999 began 1 2", 1, "the finger '99999999999' is not a finger number"},
        // Positions: plain decimal and finite, within reach of the canvas.
        {"0 0 began abc 2", 1, "x 'abc' is not a number"},
        {"0 0 began 1 abc", 1, "y 'abc' is not a number"},
        {"0 0 began inf 2", 1, "x 'inf' is not a number"},
        {"0 0 began 1 -nan", 1, "y '-nan' is not a number"},
        {"0 0 began 1e3 2", 1, "x '1e3' is not a number"},
        {"0 0 began +1 2", 1, "x '+1' is not a number"},
        {"0 0 began 0x10 2", 1, "x '0x10' is not a number"},
        {"0 0 began 1 2.", 1, "y '2.' is not a number"},
        {"0 0 began 10000.5 2", 1, "x '10000.5' is too far off the canvas"},
        {"0 0 began 1 -20000", 1, "y '-20000' is too far off the canvas"},
        {"0 0 began 1 1" + std::string(400, '0'), 1, "y '1000000000"},
        // Raw bytes are shown escaped, and a long word only in part.
        {"0 0 be\x1b[2J\x7fgan 1 2", 1, "unknown phase 'be\\x1B[2J\\x7Fgan'"},
        {"0 0 began 1 2 \x01\x02", 1, "unexpected '\\x01\\x02' after the y position"},
        {"0 0 began " + std::string(5'000'000, 'a') + " 2", 1,
         "x '" + std::string(40, 'a') + "'... is not a number"},
        // Keys and pad buttons: one known name each.
        {"0 key", 1, "expected '<when> key <name>'"},
        {"0 key Return Space", 1, "expected '<when> key <name>'"},
        {"0 key Enter", 1, "unknown key 'Enter' (Return, Space, Escape, Tab, Shift+Tab"},
        {"0 pad x", 1, "unknown pad button 'x' (a, b, start, dpad_left"},
        {"0 pad", 1, "expected '<when> pad <button>'"},
        {"0 key \x1b[2J", 1, "unknown key '\\x1B[2J'"},
        {"5 key Tab\n3 pad a", 2, "time order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error));
        const std::string prefix = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A message is one short printable line, whatever the file held.
        EXPECT_LT(error.size(), 160u) << error;
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) {
            return ch >= 0x20 && ch < 0x7f;
        })) << error;
    }
}

// Files that are not a script: refused with a message before anything is read from them.
class InputScriptLoad : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw-input-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A file of `size` bytes that is all one comment.
    std::filesystem::path commentFile(const std::string& name, std::size_t size) const {
        const auto file = dir_ / name;
        std::ofstream(file, std::ios::binary) << "#" << std::string(size - 1, 'x');
        return file;
    }

    std::filesystem::path dir_;
};

TEST_F(InputScriptLoad, WhatIsNotAReadableScriptFileIsRefusedWithTheReason) {
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    std::vector<Case> cases{
        {"/nonexistent/dir/touches.txt", "cannot read the input file /nonexistent/dir/touches.txt"},
        {dir_, "is not a regular file"},
        {commentFile("big.txt", InputScript::kMaxFileBytes + 1), "larger than 16 MiB"},
    };
    if (std::filesystem::exists("/dev/zero")) {
        cases.push_back({"/dev/zero", "/dev/zero: it is not a regular file"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(InputScript::load(c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(InputScriptLoad, AFileAtTheSizeLimitIsReadWhole) {
    const std::string touch = "\n3 0 began 100 200\n";
    const auto file = commentFile("limit.txt", InputScript::kMaxFileBytes - touch.size());
    std::ofstream(file, std::ios::app | std::ios::binary) << touch;
    ASSERT_EQ(std::filesystem::file_size(file), InputScript::kMaxFileBytes);
    std::string error;
    const auto script = InputScript::load(file, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->lines().size(), 1u);
    EXPECT_EQ(script->lines()[0].frame, 3);

    const auto bad = dir_ / "bad.txt";
    std::ofstream(bad) << "0 0 began 1 2\n0 0 tap 1 2\n";
    EXPECT_FALSE(InputScript::load(bad, error));
    EXPECT_EQ(error, bad.string() +
                         ": line 2: unknown phase 'tap' (began, moved, stationary, "
                         "ended or canceled)");
}

// Runs the script through a headless engine for `frames` frames of 1/64 s and returns what
// the touch list held in each frame that had touches, as "frame: touches".
std::vector<std::string> play(const std::string& text, int frames, float timeScale = 1.0f) {
    std::ostringstream diag;
    SettingsStore store({}, diag);
    SilentAudioOut audio;
    Engine engine(store, audio, 1, diag);
    engine.registerScene("empty", [](Scene&) {});
    engine.loadScene("empty");
    std::string error;
    auto script = InputScript::parse(text, error);
    EXPECT_TRUE(script) << error;
    if (script) {
        engine.setInputScript(std::move(*script));
    }
    engine.time().setTimeScale(timeScale);
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        engine.frame(1.0f / 64.0f);
        if (engine.input().touchCount() > 0) {
            seen.push_back(std::to_string(i) + ": " + describe(engine.input().touches()));
        }
    }
    return seen;
}

// A key or pad line is that key going down in its frame and up in the next, by the name
// the table spells (any case), as a window's key would: lane keys touch, the rest ask.
TEST(InputScriptFeed, KeysAndPadButtonsGoDownInTheirFrameAndUpInTheNext) {
    std::ostringstream diag;
    SettingsStore store({}, diag);
    SilentAudioOut audio;
    Engine engine(store, audio, 1, diag);
    engine.registerScene("empty", [](Scene&) {});
    engine.loadScene("empty");
    std::string error;
    auto script = InputScript::parse(
        "1 key left\n1 key shift+TAB\n3 pad dpad_right\n3 pad A\n4 pad start\n5 key Escape\n",
        error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->lines()[0].button, "Left");
    EXPECT_EQ(script->lines()[3].button, "a");
    engine.setInputScript(std::move(*script));
    using K = InputEvent::Key;
    struct Want {
        std::string touches;
        std::vector<K> moves;
        bool confirm, pause, back;
        std::vector<NamedPress> named;
    };
    const std::vector<Want> want = {
        {"", {}, false, false, false, {}},
        {"0 began 135,480",
         {K::Left, K::Previous},
         false,
         false,
         false,
         {{false, "Left"}, {false, "Shift+Tab"}}},
        {"0 ended 135,480", {}, false, false, false, {}},
        {"0 began 405,480", {K::Right}, true, false, false, {{true, "dpad_right"}, {true, "a"}}},
        {"0 ended 405,480", {}, false, true, false, {{true, "start"}}},
        {"", {}, false, false, true, {{false, "Escape"}}},
    };
    for (std::size_t f = 0; f < want.size(); ++f) {
        SCOPED_TRACE(f);
        engine.frame(1.0f / 60.0f);
        const Input& in = engine.input();
        EXPECT_EQ(describe(in.touches()), want[f].touches);
        EXPECT_EQ(in.focusMoves(), want[f].moves);
        EXPECT_EQ(in.confirmPressed(), want[f].confirm);
        EXPECT_EQ(in.pausePressed(), want[f].pause);
        EXPECT_EQ(in.backPressed(), want[f].back);
        EXPECT_EQ(in.namedPresses(), want[f].named);
    }
}

TEST(InputScriptFeed, EachTouchArrivesInTheFrameItNames) {
    EXPECT_EQ(play("0 0 began 10 20\n0 1 began 30 40\n2 0 ended 10 20\n40 0 began 5 5\n", 50),
              (std::vector<std::string>{"0: 0 began 10,20; 1 began 30,40", "2: 0 ended 10,20",
                                        "40: 0 began 5,5"}));
}

TEST(InputScriptFeed, TimedTouchesArriveInTheFirstFrameAtOrAfterTheirGameTime) {
    const std::string text = "0s 0 began 1 1\n0.5s 0 moved 2 2\n0.5s 1 began 3 3\n1s 0 ended 2 2\n";
    EXPECT_EQ(play(text, 100),
              (std::vector<std::string>{"0: 0 began 1,1", "32: 0 moved 2,2; 1 began 3,3",
                                        "64: 0 ended 2,2"}));
    // Game seconds: slow motion spreads them out.
    EXPECT_EQ(play(text, 140, 0.5f),
              (std::vector<std::string>{"0: 0 began 1,1", "64: 0 moved 2,2; 1 began 3,3",
                                        "128: 0 ended 2,2"}));
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// A window being mapped says shown, hidden and shown again in one go: the last word of the
// frame is what counts, so the game does not pause for it.
TEST(InputFocus, TheLastChangeOfAFrameWins) {
    Input input(540, 960);
    const std::pair<std::vector<InputEvent::Kind>, bool> cases[] = {
        {{InputEvent::Kind::FocusLost}, true},
        {{InputEvent::Kind::FocusGained, InputEvent::Kind::FocusLost}, true},
        {{InputEvent::Kind::FocusLost, InputEvent::Kind::FocusGained}, false},
    };
    for (const auto& [events, lost] : cases) {
        input.beginFrame();
        for (const auto kind : events) {
            input.handle(InputEvent{.kind = kind});
        }
        input.endEvents();
        EXPECT_EQ(input.focusLost(), lost);
        EXPECT_EQ(input.focusGained(), !lost);
    }
}

}  // namespace
}  // namespace tw
