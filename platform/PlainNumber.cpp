#include "platform/PlainNumber.h"

#include <cmath>

#include "platform/DecimalText.h"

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
    return readDecimal(text, out) && std::isfinite(out);
}

}  // namespace tw
