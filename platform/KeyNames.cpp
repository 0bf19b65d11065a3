#include "platform/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace tw {

namespace {

using Key = InputEvent::Key;

struct Entry {
    const char* name;
    Key key;
};

// F11 belongs to the window (full screen); it is known so that it shows in the trace.
constexpr Entry kKeys[] = {
    {"Return", Key::Confirm},
    {"Space", Key::Confirm},
    {"Escape", Key::Back},
    {"Tab", Key::Next},
    {"Shift+Tab", Key::Previous},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"A", Key::Left},
    {"D", Key::Right},
    {"F11", Key::Other},
};

constexpr Entry kPadButtons[] = {
    {"a", Key::Confirm},      {"b", Key::Back},           {"start", Key::Pause},
    {"dpad_left", Key::Left}, {"dpad_right", Key::Right}, {"dpad_up", Key::Up},
    {"dpad_down", Key::Down}, {"stick_left", Key::Left},  {"stick_right", Key::Right},
    {"stick_up", Key::Up},    {"stick_down", Key::Down},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<NamedKey> lookUp(std::span<const Entry> table, std::string_view name) {
    for (const Entry& e : table) {
        if (sameIgnoringCase(e.name, name)) {
            return NamedKey{e.name, e.key};
        }
    }
    return std::nullopt;
}

std::string joined(std::span<const Entry> table) {
    std::string out;
    for (const Entry& e : table) {
        out += (out.empty() ? "" : ", ") + std::string(e.name);
    }
    return out;
}

}  // namespace

std::optional<NamedKey> keyNamed(std::string_view name) {
    return lookUp(kKeys, name);
}

std::optional<NamedKey> padButtonNamed(std::string_view name) {
    return lookUp(kPadButtons, name);
}

std::string knownKeyNames() {
    return joined(kKeys);
}

std::string knownPadButtonNames() {
    return joined(kPadButtons);
}

}  // namespace tw
