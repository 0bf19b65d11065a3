#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace tw {

// Numbers typed by people or written by our own tools, in one strict form: plain decimal
// digits. No sign, no hex, no exponent, no inf or nan, and nothing that does not fit the type.

inline bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !text.empty();
}

// A whole number: "0", "42", "007".
template <class T>
bool parsePlainWhole(std::string_view text, T& out) {
    if (!allDigits(text)) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Digits with an optional fraction ("2", "2.5"; not ".5" or "2."), with a leading minus only
// when `allowMinus`. The result is always finite.
bool parsePlainDecimal(std::string_view text, bool allowMinus, double& out);

}  // namespace tw
