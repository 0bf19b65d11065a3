#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace tw {

// Scripted touches, one per line:  <when> <finger> <phase> <x> <y>
//   <when>   a frame number (0 is the first frame) or game seconds with an "s" suffix (2.5s)
// or what a player presses:  <when> press <name>  (a tap on the centre of the button with
// that scene-object name: down in that frame, up in the next),  <when> back  (the back key)
// and  <when> confirm  (Enter),  <when> focus lost  and  <when> focus gained  (the window
// minimised or put behind another, and back),  <when> key <name>  (a key by SDL's name:
// Return, Space, Tab, Shift+Tab, Escape, Left, Right, Up, Down, A, D, F11) and
// <when> pad <button>  (a game controller's a, b, start, dpad_left, ..., stick_left, ...),
// each down in that frame and up in the next.
//   <finger> the finger number, 0 for the first finger
//   <phase>  began | moved | stationary | ended | canceled
//   <x> <y>  pixels on the 540x960 portrait canvas, from the top-left
// Numbers are plain decimal: digits, a fraction for seconds and positions, a minus sign only
// for positions; no plus sign, exponent, hex, inf or nan. Blank lines are ignored, and so is
// everything from a # to the end of its line. Each line adds one entry to the touch list of
// the frame it names, exactly as a finger would.
class InputScript {
public:
    // A recorded run of hours is well under a megabyte; anything larger is not a script.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // Positions further off the canvas than this are typing mistakes, not touches.
    static constexpr double kMaxOffset = 10000.0;

    struct Line {
        enum class Kind { Touch, Press, Back, Confirm, FocusLost, FocusGained, Key, Pad };
        Kind kind = Kind::Touch;
        bool byTime = false;
        long long frame = 0;
        double seconds = 0.0;
        Touch touch;
        std::string button;  // for a press; the key's or pad button's name for those
    };

    // Where a button is for a press: its centre when it is shown and answers, else nothing.
    // Told the outcome so a missed press can be reported.
    struct Buttons {
        std::function<std::optional<Vec2>(const std::string& name)> centre;
        std::function<void(const std::string& name, bool pressed)> pressed;
    };
    static constexpr int kPressFinger = 9;  // a finger of its own, clear of the game's 0 and 1

    // Parses the text; on the first bad line returns nothing and sets `error`
    // ("line 3: unknown phase 'tap'"), quoting at most a short escaped excerpt of the field.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    // Reads a regular file of at most kMaxFileBytes and parses it.
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);

    // Feeds the touches due in this frame (frame number, game time at its start).
    void feed(Input& input, long long frame, double gameTime, const Buttons& buttons = {});
    bool finished() const { return next_ >= lines_.size(); }
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;  // in file order; due order is checked on parse
    std::size_t next_ = 0;
    std::optional<Vec2> release_;          // a press goes up in the frame after it went down
    std::vector<InputEvent> keyReleases_;  // and so do keys and pad buttons
};

}  // namespace tw
