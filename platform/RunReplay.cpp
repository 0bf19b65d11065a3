#include "platform/RunReplay.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/CappedFile.h"
#include "platform/DecimalText.h"
#include "platform/Excerpt.h"
#include "platform/InputScript.h"
#include "platform/LocalAdService.h"
#include "platform/PlainNumber.h"

namespace tw {

namespace {

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = line.find_first_not_of(' ');
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(' ', end);
    }
    return words;
}

// A plain decimal read to the float it was written from (not through a double, which could
// round twice).
bool parsePlainFloat(std::string_view text, bool allowMinus, float& out) {
    double checked = 0.0;
    if (!parsePlainDecimal(text, allowMinus, checked)) {
        return false;
    }
    return readDecimal(text, out) && std::isfinite(out);
}

bool parseWholeWithSign(std::string_view text, std::int32_t& out) {
    const bool negative = !text.empty() && text.front() == '-';
    std::int64_t magnitude = 0;
    if (!parsePlainWhole(negative ? text.substr(1) : text, magnitude)) {
        return false;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    out = std::int32_t(value);
    return true;
}

constexpr const char* kHeaderKeys[] = {"seed", "clock",    "level",
                                       "ads",  "missions", "notifications"};

}  // namespace

std::optional<RunReplay> RunReplay::parse(const std::string& text, std::string& error) {
    RunReplay replay;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool versionSeen = false;
    std::set<std::string, std::less<>> given;  // header keys and setting keys
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();  // a recording passed through a Windows mail client
        }
        const std::vector<std::string_view> words = splitWords(raw);
        if (words.empty()) {
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        const std::string_view key = words[0];
        if (!versionSeen) {
            if (key != kRecordingMagic) {
                return fail("expected '" + std::string(kRecordingMagic) + " " +
                            std::to_string(kRecordingVersion) +
                            "' first: this is not a recording of a run");
            }
            int version = 0;
            if (words.size() != 2 || !parsePlainWhole(words[1], version)) {
                return fail("the version after " + std::string(kRecordingMagic) +
                            " must be a number");
            }
            if (version != kRecordingVersion) {
                return fail("version " + std::to_string(version) +
                            " recordings are not read by this game (it reads version " +
                            std::to_string(kRecordingVersion) + ")");
            }
            versionSeen = true;
            continue;
        }
        if (key == "frame") {
            for (const char* needed : kHeaderKeys) {
                // A recording without the notifications line starts their numbers at 1.
                if (!given.contains(needed) && std::string_view(needed) != "notifications") {
                    return fail(std::string("the first frame comes before the '") + needed +
                                "' line");
                }
            }
            RecordedFrame frame;
            if (words.size() < 2 || !parsePlainFloat(words[1], false, frame.delta) ||
                frame.delta > kLongestStep) {
                return fail("frame: the time step " +
                            quotedExcerpt(words.size() < 2 ? "" : words[1]) +
                            " is not a number of seconds from 0 to 1");
            }
            std::set<std::string_view> flags;
            for (std::size_t i = 2; i < words.size(); ++i) {
                const std::string_view word = words[i];
                if (word == "touch") {
                    if (!flags.empty()) {
                        return fail("touch after " + std::string(*flags.begin()) +
                                    ": the flags come after the touches");
                    }
                    if (i + 4 >= words.size()) {
                        return fail("touch needs <finger> <phase> <x> <y>");
                    }
                    Touch t;
                    if (!parsePlainWhole(words[i + 1], t.fingerId)) {
                        return fail("touch finger " + quotedExcerpt(words[i + 1]) +
                                    " is not a finger number (0, 1, 2...)");
                    }
                    if (!parsePhase(std::string(words[i + 2]), t.phase)) {
                        return fail("touch phase " + quotedExcerpt(words[i + 2]) +
                                    " is not began, moved, stationary, ended or canceled");
                    }
                    const char* const axes[] = {"x", "y"};
                    float* const coordinates[] = {&t.position.x, &t.position.y};
                    for (std::size_t a = 0; a < 2; ++a) {
                        const std::string_view v = words[i + 3 + a];
                        if (!parsePlainFloat(v, true, *coordinates[a]) ||
                            std::abs(*coordinates[a]) > InputScript::kMaxOffset) {
                            return fail(std::string("touch ") + axes[a] + " " + quotedExcerpt(v) +
                                        " is not a position on or near the canvas");
                        }
                    }
                    frame.touches.push_back(t);
                    i += 4;
                    continue;
                }
                bool* const flag = word == "back"           ? &frame.back
                                   : word == "confirm"      ? &frame.confirm
                                   : word == "focus-lost"   ? &frame.focusLost
                                   : word == "focus-gained" ? &frame.focusGained
                                   : word == "quit"         ? &frame.quit
                                                            : nullptr;
                if (flag == nullptr) {
                    return fail("frame: unknown word " + quotedExcerpt(word) +
                                " (touch, back, confirm, focus-lost, focus-gained or quit)");
                }
                if (*flag) {
                    return fail("frame: " + std::string(word) + " given twice");
                }
                *flag = true;
                flags.insert(word);
            }
            replay.frames_.push_back(std::move(frame));
            continue;
        }
        if (!replay.frames_.empty()) {
            return fail(quotedExcerpt(key) + " after the first frame: only frames follow them");
        }
        RunStart& start = replay.start_;
        if (key == "setting") {
            if (words.size() != 3) {
                return fail("expected 'setting <key> <value>'");
            }
            std::int32_t value = 0;
            if (!parseWholeWithSign(words[2], value)) {
                return fail("setting " + quotedExcerpt(words[1]) + ": the value " +
                            quotedExcerpt(words[2]) + " is not a whole number that fits 32 bits");
            }
            if (!given.insert("setting " + std::string(words[1])).second) {
                return fail("setting " + quotedExcerpt(words[1]) + " given twice");
            }
            start.settings.emplace_back(std::string(words[1]), value);
            continue;
        }
        if (std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), key) ==
            std::end(kHeaderKeys)) {
            return fail("unknown line " + quotedExcerpt(key) +
                        " (seed, clock, level, ads, missions, notifications, setting or frame)");
        }
        if (!given.insert(std::string(key)).second) {
            return fail(std::string(key) + " given twice");
        }
        if (key == "missions") {
            // The rest of the line is the file name, spaces and all.
            const std::string_view rest = std::string_view(raw).substr(
                raw.find("missions") + std::string_view("missions").size());
            const std::string_view name =
                rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
            if (name.empty()) {
                return fail("missions needs 'shipped' or a file name");
            }
            start.missions = name == "shipped" ? std::string() : std::string(name);
            continue;
        }
        const std::size_t expected = key == "clock" ? 3 : 2;
        if (words.size() != expected) {
            return fail(key == "clock" ? "expected 'clock simulated|real <nanoseconds>'"
                                       : "expected '" + std::string(key) + " <value>'");
        }
        const std::string_view v = words[1];
        if (key == "seed") {
            if (!parsePlainWhole(v, start.seed)) {
                return fail("seed " + quotedExcerpt(v) + " is not a whole number of 64 bits");
            }
        } else if (key == "clock") {
            if (v != "simulated" && v != "real") {
                return fail("clock " + quotedExcerpt(v) + " is neither simulated nor real");
            }
            start.clockSimulated = v == "simulated";
            if (!parsePlainWhole(words[2], start.clockStartNanoseconds)) {
                return fail("clock: the start " + quotedExcerpt(words[2]) +
                            " is not a whole number of nanoseconds since 1970");
            }
        } else if (key == "notifications") {
            if (!parsePlainWhole(v, start.firstNotificationId) || start.firstNotificationId < 1) {
                return fail("notifications " + quotedExcerpt(v) +
                            " is not a notification number (1, 2, 3...)");
            }
        } else if (key == "level") {
            std::int32_t level = 0;
            if (v != "none" && !parsePlainWhole(v, level)) {
                return fail("level " + quotedExcerpt(v) + " is neither none nor a stored level");
            }
            start.level = v == "none" ? std::nullopt : std::optional<std::int32_t>(level);
        } else {
            std::string why;
            if (!AdSettings::parse(v, why)) {
                return fail("ads " + quotedExcerpt(v) + ": " + why);
            }
            start.ads = std::string(v);
        }
    }
    if (!versionSeen) {
        error = "the recording is empty";
        return std::nullopt;
    }
    if (replay.frames_.empty()) {
        error = "the recording has no frames";
        return std::nullopt;
    }
    return replay;
}

std::optional<RunReplay> RunReplay::load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!readCappedFile(file, kMaxFileBytes, "recording", text, error)) {
        return std::nullopt;
    }
    auto replay = parse(text, error);
    if (!replay) {
        error = file.string() + ": " + error;
    }
    return replay;
}

void RunReplay::apply(std::size_t index, Input& input) const {
    if (index >= frames_.size()) {
        return;
    }
    const RecordedFrame& f = frames_[index];
    for (const Touch& t : f.touches) {
        input.inject(t);
    }
    if (f.back) {
        input.pressBack();
    }
    if (f.confirm) {
        input.pressConfirm();
    }
    if (f.focusLost) {
        input.loseFocus();
    }
    if (f.focusGained) {
        input.gainFocus();
    }
    if (f.quit) {
        input.handle(InputEvent{.kind = InputEvent::Kind::Quit});
    }
}

}  // namespace tw
