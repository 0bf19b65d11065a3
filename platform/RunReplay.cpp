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
#include "platform/KeyNames.h"
#include "platform/PlainNumber.h"
#include "platform/local/LocalAdService.h"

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

constexpr const char* kHeaderKeys[] = {"seed",     "clock",         "level",     "ads",
                                       "missions", "notifications", "catalogue", "culture"};
// Lines a recording may leave out: the notifications start at 1, and a version 1 recording
// knows neither its catalogue's content nor its culture.
constexpr const char* kOptionalKeys[] = {"notifications", "catalogue", "culture"};

using Words = std::vector<std::string_view>;

// Each reader below takes one line (split into words) and returns why it is wrong, or nothing.

std::string readVersion(const Words& words) {
    if (words[0] != kRecordingMagic) {
        return "expected '" + std::string(kRecordingMagic) + " " +
               std::to_string(kRecordingVersion) + "' first: this is not a recording of a run";
    }
    int version = 0;
    if (words.size() != 2 || !parsePlainWhole(words[1], version)) {
        return "the version after " + std::string(kRecordingMagic) + " must be a number";
    }
    if (version < kOldestRecordingVersion || version > kRecordingVersion) {
        return "version " + std::to_string(version) +
               " recordings are not read by this game (it reads versions " +
               std::to_string(kOldestRecordingVersion) + " to " +
               std::to_string(kRecordingVersion) + ")";
    }
    return {};
}

// `touch <finger> <phase> <x> <y>` from words[i].
std::string readTouch(const Words& words, std::size_t i, Touch& t) {
    if (i + 4 >= words.size()) {
        return "touch needs <finger> <phase> <x> <y>";
    }
    if (!parsePlainWhole(words[i + 1], t.fingerId)) {
        return "touch finger " + quotedExcerpt(words[i + 1]) +
               " is not a finger number (0, 1, 2...)";
    }
    if (!parsePhase(std::string(words[i + 2]), t.phase)) {
        return "touch phase " + quotedExcerpt(words[i + 2]) +
               " is not began, moved, stationary, ended or canceled";
    }
    const char* const axes[] = {"x", "y"};
    float* const coordinates[] = {&t.position.x, &t.position.y};
    for (std::size_t a = 0; a < 2; ++a) {
        const std::string_view v = words[i + 3 + a];
        if (!parsePlainFloat(v, true, *coordinates[a]) ||
            std::abs(*coordinates[a]) > InputScript::kMaxOffset) {
            return std::string("touch ") + axes[a] + " " + quotedExcerpt(v) +
                   " is not a position on or near the canvas";
        }
    }
    return {};
}

// `key <name>` or `pad <button>` from words[i].
std::string readPress(const Words& words, std::size_t i, RecordedFrame& frame) {
    const bool pad = words[i] == "pad";
    if (i + 1 >= words.size()) {
        return pad ? "pad needs <button>" : "key needs <name>";
    }
    const auto known = pad ? padButtonNamed(words[i + 1]) : keyNamed(words[i + 1]);
    if (!known) {
        return std::string(pad ? "unknown pad button " : "unknown key ") +
               quotedExcerpt(words[i + 1]);
    }
    frame.presses.push_back({pad, known->name});
    return {};
}

// `frame <delta> [touch ...]... [key|pad ...]... [flags]`.
std::string readFrame(const Words& words, RecordedFrame& frame) {
    if (words.size() < 2 || !parsePlainFloat(words[1], false, frame.delta) ||
        frame.delta > RunReplay::kLongestStep) {
        return "frame: the time step " + quotedExcerpt(words.size() < 2 ? "" : words[1]) +
               " is not a number of seconds from 0 to 1";
    }
    std::set<std::string_view> flags;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "touch" || word == "key" || word == "pad") {
            if (!flags.empty()) {
                return std::string(word) + " after " + std::string(*flags.begin()) +
                       (word == "touch" ? ": the flags come after the touches"
                                        : ": the flags come after the keys");
            }
            Touch t;
            const std::string why =
                word == "touch" ? readTouch(words, i, t) : readPress(words, i, frame);
            if (!why.empty()) {
                return why;
            }
            if (word == "touch") {
                frame.touches.push_back(t);
            }
            i += word == "touch" ? 4 : 1;
            continue;
        }
        bool* const flag = word == "back"           ? &frame.back
                           : word == "confirm"      ? &frame.confirm
                           : word == "focus-lost"   ? &frame.focusLost
                           : word == "focus-gained" ? &frame.focusGained
                           : word == "quit"         ? &frame.quit
                                                    : nullptr;
        if (flag == nullptr) {
            return "frame: unknown word " + quotedExcerpt(word) +
                   " (touch, key, pad, back, confirm, focus-lost, focus-gained or quit)";
        }
        if (*flag) {
            return "frame: " + std::string(word) + " given twice";
        }
        *flag = true;
        flags.insert(word);
    }
    return {};
}

// The rest of `raw` after `word` (one of its words), leading spaces skipped: a file name or a
// date pattern, spaces and all.
std::string_view restAfter(const std::string& raw, std::string_view word) {
    const std::string_view rest =
        std::string_view(raw).substr(std::size_t(word.data() - raw.data()) + word.size());
    return rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
}

// One of the one-value header lines (seed, clock, level, ads, notifications, catalogue).
std::string readHeaderValue(std::string_view key, const Words& words, RunStart& start) {
    const std::size_t expected = key == "clock" ? 3 : 2;
    if (words.size() != expected) {
        return key == "clock" ? "expected 'clock simulated|real <nanoseconds>'"
                              : "expected '" + std::string(key) + " <value>'";
    }
    const std::string_view v = words[1];
    if (key == "seed") {
        if (!parsePlainWhole(v, start.seed)) {
            return "seed " + quotedExcerpt(v) + " is not a whole number of 64 bits";
        }
    } else if (key == "clock") {
        if (v != "simulated" && v != "real") {
            return "clock " + quotedExcerpt(v) + " is neither simulated nor real";
        }
        start.clockSimulated = v == "simulated";
        if (!parsePlainWhole(words[2], start.clockStartNanoseconds)) {
            return "clock: the start " + quotedExcerpt(words[2]) +
                   " is not a whole number of nanoseconds since 1970";
        }
    } else if (key == "catalogue") {
        std::uint64_t hash = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), hash, 16);
        if (v.size() != 16 || r.ec != std::errc() || r.ptr != v.data() + v.size() ||
            v.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
            return "catalogue " + quotedExcerpt(v) + " is not 16 hex digits";
        }
        start.catalogue = hash;
    } else if (key == "notifications") {
        if (!parsePlainWhole(v, start.firstNotificationId) || start.firstNotificationId < 1) {
            return "notifications " + quotedExcerpt(v) +
                   " is not a notification number (1, 2, 3...)";
        }
    } else if (key == "level") {
        std::int32_t level = 0;
        if (v != "none" && !parsePlainWhole(v, level)) {
            return "level " + quotedExcerpt(v) + " is neither none nor a stored level";
        }
        start.level = v == "none" ? std::nullopt : std::optional<std::int32_t>(level);
    } else {
        std::string why;
        if (!AdSettings::parse(v, why)) {
            return "ads " + quotedExcerpt(v) + ": " + why;
        }
        start.ads = std::string(v);
    }
    return {};
}

// A line before the first frame: a header key or a stored setting, each given once.
std::string readStartLine(const std::string& raw, const Words& words,
                          std::set<std::string, std::less<>>& given, RunStart& start) {
    const std::string_view key = words[0];
    if (key == "setting") {
        if (words.size() != 3) {
            return "expected 'setting <key> <value>'";
        }
        std::int32_t value = 0;
        if (!parseWholeWithSign(words[2], value)) {
            return "setting " + quotedExcerpt(words[1]) + ": the value " + quotedExcerpt(words[2]) +
                   " is not a whole number that fits 32 bits";
        }
        if (!given.insert("setting " + std::string(words[1])).second) {
            return "setting " + quotedExcerpt(words[1]) + " given twice";
        }
        start.settings.emplace_back(std::string(words[1]), value);
        return {};
    }
    if (std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), key) == std::end(kHeaderKeys)) {
        return "unknown line " + quotedExcerpt(key) +
               " (seed, clock, level, ads, missions, notifications, catalogue, culture, "
               "setting or frame)";
    }
    if (!given.insert(std::string(key)).second) {
        return std::string(key) + " given twice";
    }
    if (key == "missions") {
        const std::string_view name = restAfter(raw, words[0]);
        if (name.empty()) {
            return "missions needs 'shipped' or a file name";
        }
        start.missions = name == "shipped" ? std::string() : std::string(name);
        return {};
    }
    if (key == "culture") {
        // A locale name, then the rest of the line is its date pattern.
        if (words.size() < 3) {
            return "expected 'culture <locale name> <date pattern>'";
        }
        const std::string_view pattern = restAfter(raw, words[1]);
        if (!Culture::validPattern(pattern)) {
            return "culture: the date pattern " + quotedExcerpt(pattern) +
                   " is not printable text of at most 64 bytes";
        }
        start.culture = Culture{std::string(words[1]), std::string(pattern)};
        return {};
    }
    return readHeaderValue(key, words, start);
}

// The header line the first frame may not come before, if one is missing.
std::string missingBeforeFrame(const std::set<std::string, std::less<>>& given) {
    for (const char* needed : kHeaderKeys) {
        const bool optional = std::find_if(std::begin(kOptionalKeys), std::end(kOptionalKeys),
                                           [needed](const char* k) {
                                               return std::string_view(k) == needed;
                                           }) != std::end(kOptionalKeys);
        if (!given.contains(needed) && !optional) {
            return std::string("the first frame comes before the '") + needed + "' line";
        }
    }
    return {};
}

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
        const Words words = splitWords(raw);
        if (words.empty()) {
            continue;
        }
        std::string why;
        if (!versionSeen) {
            why = readVersion(words);
            versionSeen = why.empty();
        } else if (words[0] == "frame") {
            RecordedFrame frame;
            why = missingBeforeFrame(given);
            if (why.empty() && (why = readFrame(words, frame)).empty()) {
                replay.frames_.push_back(std::move(frame));
            }
        } else if (!replay.frames_.empty()) {
            why = quotedExcerpt(words[0]) + " after the first frame: only frames follow them";
        } else {
            why = readStartLine(raw, words, given, replay.start_);
        }
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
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
    for (const NamedPress& p : f.presses) {
        input.replayPress(p);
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
