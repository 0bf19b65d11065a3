#include <cmath>
#include <optional>
#include <string>

#include "platform/InputScript.h"
#include "platform/KeyNames.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

std::string checkInputScript(std::string_view bytes) {
    std::string error;
    std::optional<InputScript> script = InputScript::parse(std::string(bytes), error);
    if (!script) {
        if (error.empty() || !isOneLine(error)) {
            return "a refused input file is not explained on one clean line: " + shownBytes(error);
        }
        return {};
    }

    // What was accepted is what the file says a finger can do, in the order it can do it.
    const auto& lines = script->lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InputScript::Line& line = lines[i];
        const Vec2 at = line.touch.position;
        if (line.touch.fingerId < 0 || !std::isfinite(at.x) || !std::isfinite(at.y) ||
            std::abs(at.x) > InputScript::kMaxOffset || std::abs(at.y) > InputScript::kMaxOffset) {
            return "line " + std::to_string(i) + " was accepted with finger " +
                   std::to_string(line.touch.fingerId) + " at " + std::to_string(at.x) + ", " +
                   std::to_string(at.y);
        }
        const bool pad = line.kind == InputScript::Line::Kind::Pad;
        if ((pad || line.kind == InputScript::Line::Kind::Key) &&
            !(pad ? padButtonNamed(line.button) : keyNamed(line.button))) {
            return "line " + std::to_string(i) + " was accepted with an unknown key or button " +
                   shownBytes(line.button);
        }
        if (line.frame < 0 || !std::isfinite(line.seconds) || line.seconds < 0) {
            return "line " + std::to_string(i) + " was accepted with a time before the start";
        }
        if (i > 0) {
            const InputScript::Line& before = lines[i - 1];
            if (before.byTime != line.byTime) {
                return "frames and seconds were mixed in one file";
            }
            if (line.byTime ? line.seconds < before.seconds : line.frame < before.frame) {
                return "line " + std::to_string(i) + " was accepted out of time order";
            }
        }
    }

    // Playing it through: every line is due by the time of the last one, and nothing waits.
    Input input(540, 960);
    InputScript::Buttons buttons{.centre =
                                     [](const std::string&) {
                                         return std::optional<Vec2>(Vec2{270, 480});
                                     },
                                 .pressed = [](const std::string&, bool) {}};
    for (const InputScript::Line& line : lines) {
        input.beginFrame();
        script->feed(input, line.frame, line.seconds, buttons);
        input.endEvents();
    }
    if (!script->finished()) {
        return "lines were left unplayed after the time of the last one";
    }
    return {};
}

}  // namespace tw::fuzz
