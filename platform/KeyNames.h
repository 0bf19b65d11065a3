#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Input.h"

namespace tw {

// The keys and gamepad buttons the game answers to, by the names the trace and the input
// file use: SDL's key names (Return, Space, Tab, Escape, Left, ...; Shift+Tab for Tab with
// Shift) and the game controller's buttons (a, b, start, dpad_left, ..., and the left stick's
// pushes stick_left, stick_right, stick_up, stick_down).
struct NamedKey {
    std::string name;  // as the table spells it
    InputEvent::Key key = InputEvent::Key::Other;
};

// Looked up without regard to case; nothing for a name the game does not know.
std::optional<NamedKey> keyNamed(std::string_view name);
std::optional<NamedKey> padButtonNamed(std::string_view name);

// The known names, comma-separated, for messages.
std::string knownKeyNames();
std::string knownPadButtonNames();

}  // namespace tw
