#include "platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "platform/CappedFile.h"
#include "platform/Excerpt.h"
#include "platform/KeyNames.h"
#include "platform/PlainNumber.h"

namespace tw {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

// The blank-separated words of a line.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
        words.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool any = false;  // a line has been read
    double lastSeconds = 0.0;
    long long lastFrame = 0;
    bool lastByTime = false;
    while (std::getline(in, raw)) {
        ++number;
        raw.erase(std::min(raw.find('#'), raw.size()));  // a comment runs to the end of the line
        const std::vector<std::string_view> words = splitWords(raw);
        if (words.empty()) {
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        Line line;
        const bool focus = words.size() >= 2 && words[1] == "focus";
        const bool named = words.size() >= 2 && (words[1] == "key" || words[1] == "pad");
        const bool action = words.size() >= 2 && (words[1] == "press" || words[1] == "back" ||
                                                  words[1] == "confirm" || focus || named);
        if (named) {
            const bool pad = words[1] == "pad";
            if (words.size() != 3) {
                return fail(pad ? "expected '<when> pad <button>'"
                                : "expected '<when> key <name>'");
            }
            const auto known = pad ? padButtonNamed(words[2]) : keyNamed(words[2]);
            if (!known) {
                return fail(std::string(pad ? "unknown pad button " : "unknown key ") +
                            quotedExcerpt(words[2]) + " (" +
                            (pad ? knownPadButtonNames() : knownKeyNames()) + ")");
            }
            line.kind = pad ? Line::Kind::Pad : Line::Kind::Key;
            line.button = known->name;
        } else if (focus) {
            if (words.size() != 3 || (words[2] != "lost" && words[2] != "gained")) {
                return fail("expected '<when> focus lost' or '<when> focus gained'");
            }
            line.kind = words[2] == "lost" ? Line::Kind::FocusLost : Line::Kind::FocusGained;
        } else if (action) {
            const bool press = words[1] == "press";
            if (press && words.size() != 3) {
                return fail("expected '<when> press <button name>'");
            }
            if (!press && words.size() != 2) {
                return fail("unexpected " + quotedExcerpt(words[2]) + " after " +
                            std::string(words[1]));
            }
            line.kind = press                ? Line::Kind::Press
                        : words[1] == "back" ? Line::Kind::Back
                                             : Line::Kind::Confirm;
            if (press) {
                line.button = std::string(words[2]);
            }
        } else if (words.size() < 5) {
            return fail("expected '<frame>|<seconds>s <finger> <phase> <x> <y>'");
        }
        if (!action && words.size() > 5) {
            return fail("unexpected " + quotedExcerpt(words[5]) + " after the y position");
        }
        const std::string_view when = words[0];
        const bool whenOk =
            !when.empty() && when.back() == 's'
                ? parsePlainDecimal(when.substr(0, when.size() - 1), false, line.seconds)
                : parsePlainWhole(when, line.frame);
        if (!whenOk) {
            return fail("the time " + quotedExcerpt(when) +
                        " is neither a frame number nor seconds like 2.5s");
        }
        line.byTime = when.back() == 's';
        if (action) {
            // no finger, phase or position
        } else if (!parsePlainWhole(words[1], line.touch.fingerId)) {
            return fail("the finger " + quotedExcerpt(words[1]) +
                        " is not a finger number (0, 1, 2...)");
        }
        if (!action && !parsePhase(std::string(words[2]), line.touch.phase)) {
            return fail("unknown phase " + quotedExcerpt(words[2]) +
                        " (began, moved, stationary, ended or canceled)");
        }
        const char* const axes[] = {"x", "y"};
        float* const coordinates[] = {&line.touch.position.x, &line.touch.position.y};
        for (int i = 0; i < (action ? 0 : 2); ++i) {
            const std::string_view word = words[std::size_t(3 + i)];
            double value = 0.0;
            if (!parsePlainDecimal(word, true, value)) {
                return fail(std::string(axes[i]) + " " + quotedExcerpt(word) + " is not a number");
            }
            if (std::abs(value) > kMaxOffset) {
                return fail(std::string(axes[i]) + " " + quotedExcerpt(word) +
                            " is too far off the canvas (at most " +
                            std::to_string(int(kMaxOffset)) + " pixels either way)");
            }
            *coordinates[i] = float(value);
        }
        // Frames compared as whole numbers: past 2^53 a double no longer tells them apart.
        const bool early = line.byTime ? line.seconds < lastSeconds : line.frame < lastFrame;
        if (any && line.byTime == lastByTime && early) {
            return fail("lines must be in time order");
        }
        if (any && line.byTime != lastByTime) {
            return fail("use either frame numbers or seconds in one file, not both");
        }
        any = true;
        lastSeconds = line.seconds;
        lastFrame = line.frame;
        lastByTime = line.byTime;
        script.lines_.push_back(line);
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string& error) {
    std::string text;
    if (!readCappedFile(file, kMaxFileBytes, "input file", text, error)) {
        return std::nullopt;
    }
    auto script = parse(text, error);
    if (!script) {
        error = file.string() + ": " + error;
    }
    return script;
}

void InputScript::feed(Input& input, long long frame, double gameTime, const Buttons& buttons) {
    if (release_) {
        input.inject({kPressFinger, TouchPhase::Ended, *release_});
        release_.reset();
    }
    for (const InputEvent& up : keyReleases_) {
        input.handle(up);
    }
    keyReleases_.clear();
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        const bool due = line.byTime ? gameTime + 1e-9 >= line.seconds : frame >= line.frame;
        if (!due) {
            return;
        }
        ++next_;
        switch (line.kind) {
            case Line::Kind::Touch:
                input.inject(line.touch);
                break;
            case Line::Kind::Back:
                input.pressBack();
                break;
            case Line::Kind::Confirm:
                input.pressConfirm();
                break;
            case Line::Kind::FocusLost:
                input.loseFocus();
                break;
            case Line::Kind::FocusGained:
                input.gainFocus();
                break;
            case Line::Kind::Key:
            case Line::Kind::Pad: {
                const bool pad = line.kind == Line::Kind::Pad;
                const auto known = pad ? padButtonNamed(line.button) : keyNamed(line.button);
                InputEvent event{
                    .kind = pad ? InputEvent::Kind::PadDown : InputEvent::Kind::KeyDown,
                    .key = known ? known->key : InputEvent::Key::Other,
                    .name = line.button};
                input.handle(event);
                event.kind = pad ? InputEvent::Kind::PadUp : InputEvent::Kind::KeyUp;
                event.name.clear();
                keyReleases_.push_back(event);
                break;
            }
            case Line::Kind::Press: {
                const std::optional<Vec2> at =
                    buttons.centre ? buttons.centre(line.button) : std::nullopt;
                if (buttons.pressed) {
                    buttons.pressed(line.button, at.has_value());
                }
                if (at && !release_) {
                    input.inject({kPressFinger, TouchPhase::Began, *at});
                    release_ = at;
                }
                break;
            }
        }
    }
}

}  // namespace tw
