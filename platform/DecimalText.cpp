#include "platform/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tw {

namespace {

// A decimal number as digits and the power of ten of its first digit: 0.0125 is "125", -2.
struct Digits {
    bool negative = false;
    std::string digits;  // no leading or trailing zero, except "0" for zero
    int exponent = 0;
};

template <class T>
T readBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// The digits, in `precision` significant places, of the decimal nearest to `value`
// (the C library rounds exactly), moved by `nudge` units in the last place.
template <class T>
Digits nearestDigits(T value, int precision, int nudge) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, double(value));
    Digits d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits.push_back(*p);
        }
    }
    d.exponent = std::atoi(p + 1);
    if (nudge != 0) {
        // Add or take one in the last place, carrying as on paper.
        int i = int(d.digits.size()) - 1;
        if (nudge > 0) {
            while (i >= 0 && d.digits[std::size_t(i)] == '9') {
                d.digits[std::size_t(i--)] = '0';
            }
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                d.digits.pop_back();
                ++d.exponent;
            } else {
                ++d.digits[std::size_t(i)];
            }
        } else {
            while (i >= 0 && d.digits[std::size_t(i)] == '0') {
                d.digits[std::size_t(i--)] = '9';
            }
            if (i < 0) {
                return Digits{};  // below 1.000...: not a candidate
            }
            --d.digits[std::size_t(i)];
            if (d.digits.front() == '0') {
                d.digits.erase(d.digits.begin());
                d.digits.push_back('9');
                --d.exponent;
            }
        }
    }
    return d;
}

template <class T>
bool readsBackAs(const Digits& d, T value) {
    if (d.digits.empty()) {
        return false;
    }
    const std::string text =
        std::string(d.negative ? "-" : "") + "0." + d.digits + "e" + std::to_string(d.exponent + 1);
    return readBack<T>(text.c_str()) == value;
}

// The fewest digits that read back as `value`; among those, the nearest to it. The decimal
// nearest in n places is the usual answer; at a power of two the interval that reads back
// is wider above than below, so the next decimal up can fit where the nearest does not.
template <class T>
Digits shortestDigits(T value) {
    if (value == T(0)) {
        return Digits{std::signbit(value), "0", 0};
    }
    for (int precision = 1;; ++precision) {
        for (const int nudge : {0, 1, -1}) {
            Digits d = nearestDigits(value, precision, nudge);
            if (readsBackAs(d, value)) {
                while (d.digits.size() > 1 && d.digits.back() == '0') {
                    d.digits.pop_back();
                }
                return d;
            }
        }
    }
}

// The plain form. Where the digits end before the point, every form of that length reads
// back, and the exact value (a whole number then) is the nearest of them: it is written in
// full, as the C library prints it, rather than padded with zeros.
template <class T>
std::string fixedForm(const Digits& d, T value) {
    std::string out = d.negative ? "-" : "";
    const int count = int(d.digits.size());
    if (d.exponent + 1 > count) {
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", double(value));
        return text;
    }
    if (d.exponent < 0) {
        out += "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
    } else if (d.exponent + 1 == count) {
        out += d.digits;
    } else {
        out += d.digits.substr(0, std::size_t(d.exponent + 1)) + "." +
               d.digits.substr(std::size_t(d.exponent + 1));
    }
    return out;
}

std::string exponentForm(const Digits& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        out += "." + d.digits.substr(1);
    }
    const int e = std::abs(d.exponent);
    out +=
        std::string("e") + (d.exponent < 0 ? "-" : "+") + (e < 10 ? "0" : "") + std::to_string(e);
    return out;
}

template <class T>
std::string special(T value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    return value < 0 ? "-inf" : "inf";
}

template <class T>
bool readAll(std::string_view text, T& out) {
    // Plain digits with a point, as the fixed form writes them: no spaces, no plus, no
    // exponent, no hex, no inf or nan words.
    if (text.empty() || text.size() > 400) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0))) {
            return false;
        }
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    T value;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(copy.c_str(), &end);
    } else {
        value = std::strtod(copy.c_str(), &end);
    }
    // Out of range is refused, as from_chars does; a result that only lost digits below the
    // smallest value is kept.
    if (end != copy.c_str() + copy.size() || end == copy.c_str() ||
        (errno == ERANGE && std::isinf(value))) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::string shortestFixed(float value) {
    return std::isfinite(value) ? fixedForm(shortestDigits(value), value) : special(value);
}

std::string shortestFixed(double value) {
    return std::isfinite(value) ? fixedForm(shortestDigits(value), value) : special(value);
}

std::string shortestGeneral(float value) {
    if (!std::isfinite(value)) {
        return special(value);
    }
    const Digits d = shortestDigits(value);
    std::string fixed = fixedForm(d, value);
    std::string exp = exponentForm(d);
    return exp.size() < fixed.size() ? exp : fixed;
}

bool readDecimal(std::string_view text, float& out) {
    return readAll(text, out);
}

bool readDecimal(std::string_view text, double& out) {
    return readAll(text, out);
}

}  // namespace tw
