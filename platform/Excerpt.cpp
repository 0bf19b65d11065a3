#include "platform/Excerpt.h"

namespace tw {

std::string escapedText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quotedExcerpt(std::string_view text, std::size_t limit) {
    return "'" + escapedText(text.substr(0, limit)) + (text.size() > limit ? "'..." : "'");
}

}  // namespace tw
