#pragma once

#include <string>
#include <string_view>

namespace tw::fuzz {

// True when `text` holds no line break or other control byte: a message a reader gives must
// stay one line on a terminal, whatever bytes it quotes.
inline bool isOneLine(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// `text` with every byte outside printable ASCII as \xNN, for a failure report.
inline std::string shownBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text.substr(0, 400)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace tw::fuzz
