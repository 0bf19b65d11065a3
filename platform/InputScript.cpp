#include "platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tw {

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double lastDue = -1.0;
    bool lastByTime = false;
    while (std::getline(in, raw)) {
        ++number;
        raw.erase(std::min(raw.find('#'), raw.size()));  // a comment runs to the end of the line
        if (raw.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::istringstream fields(raw);
        std::string when;
        std::string phase;
        Line line;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (!(fields >> when >> line.touch.fingerId >> phase >> line.touch.position.x >>
              line.touch.position.y)) {
            return fail("expected '<frame>|<seconds>s <finger> <phase> <x> <y>'");
        }
        std::string rest;
        if (fields >> rest) {
            return fail("unexpected '" + rest + "' after the y position");
        }
        if (!parsePhase(phase, line.touch.phase)) {
            return fail("unknown phase '" + phase +
                        "' (began, moved, stationary, ended or canceled)");
        }
        if (line.touch.fingerId < 0) {
            return fail("finger numbers start at 0");
        }
        try {
            std::size_t used = 0;
            if (!when.empty() && when.back() == 's') {
                line.byTime = true;
                line.seconds = std::stod(when.substr(0, when.size() - 1), &used);
                // "nans" and "infs" read as numbers but name no moment of a run.
                if (used != when.size() - 1 || !std::isfinite(line.seconds) || line.seconds < 0) {
                    throw std::invalid_argument(when);
                }
            } else {
                line.frame = std::stoll(when, &used);
                if (used != when.size() || line.frame < 0) {
                    throw std::invalid_argument(when);
                }
            }
        } catch (const std::exception&) {
            return fail("'" + when + "' is neither a frame number nor seconds like 2.5s");
        }
        const double due = line.byTime ? line.seconds : double(line.frame);
        if (lastDue >= 0 && line.byTime == lastByTime && due < lastDue) {
            return fail("lines must be in time order");
        }
        if (lastDue >= 0 && line.byTime != lastByTime) {
            return fail("use either frame numbers or seconds in one file, not both");
        }
        lastDue = due;
        lastByTime = line.byTime;
        script.lines_.push_back(line);
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the input file " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto script = parse(text.str(), error);
    if (!script) {
        error = file.string() + ": " + error;
    }
    return script;
}

void InputScript::feed(Input& input, long long frame, double gameTime) {
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        const bool due = line.byTime ? gameTime + 1e-9 >= line.seconds : frame >= line.frame;
        if (!due) {
            return;
        }
        input.inject(line.touch);
        ++next_;
    }
}

}  // namespace tw
