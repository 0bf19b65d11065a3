#include "platform/PlainNumber.h"

#include <cmath>

namespace tw {

bool parsePlainDecimal(std::string_view text, bool allowMinus, double& out) {
    std::string_view digits = text;
    if (allowMinus && !digits.empty() && digits.front() == '-') {
        digits.remove_prefix(1);
    }
    const std::size_t dot = digits.find('.');
    if (!allDigits(digits.substr(0, dot)) ||
        (dot != std::string_view::npos && !allDigits(digits.substr(dot + 1)))) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace tw
