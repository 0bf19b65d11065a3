#include "platform/Culture.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace tw {

namespace {

// The locale name POSIX resolves for dates: the first of these that is set and not empty.
std::string environmentName() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        if (const char* value = std::getenv(var); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// A locale for the time category only, freed when it goes.
class TimeLocale {
public:
    explicit TimeLocale(const std::string& name)
        : locale_(::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr))) {}
    ~TimeLocale() {
        if (locale_ != static_cast<locale_t>(nullptr)) {
            ::freelocale(locale_);
        }
    }
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;
    bool ok() const { return locale_ != static_cast<locale_t>(nullptr); }
    locale_t get() const { return locale_; }

private:
    locale_t locale_;
};

constexpr std::size_t kLongestPattern = 64;

// Whether a strftime pattern writes anything the locale words: names of days and months,
// AM and PM, the locale's own formats and alternative eras or digits.
bool needsNames(std::string_view pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '%') {
            if (std::string_view("aAbBhpPcxXrEO").find(pattern[i + 1]) != std::string_view::npos) {
                return true;
            }
            ++i;  // "%%" and every other conversion
        }
    }
    return false;
}

}  // namespace

Culture Culture::ofEnvironment() {
    const std::string name = environmentName();
    const TimeLocale locale(name);
    if (!locale.ok()) {
        return Culture{};
    }
    const char* pattern = ::nl_langinfo_l(D_FMT, locale.get());
    if (pattern == nullptr || !validPattern(pattern)) {
        return Culture{};
    }
    return Culture{name, pattern};
}

bool Culture::validPattern(std::string_view pattern) {
    if (pattern.empty() || pattern.size() > kLongestPattern) {
        return false;
    }
    for (const char c : pattern) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string Culture::dateTime(const std::tm& local) const {
    const std::string format = datePattern + " %H:%M";
    std::array<char, 256> text{};
    // Days, months, years, hours and minutes are written the same in every locale: only a
    // pattern with names (of a month, of a day) needs the culture's own.
    if (needsNames(datePattern)) {
        const TimeLocale locale(name);
        if (locale.ok()) {
            return std::string(text.data(), ::strftime_l(text.data(), text.size(), format.c_str(),
                                                         &local, locale.get()));
        }
    }
    return std::string(text.data(),
                       std::strftime(text.data(), text.size(), format.c_str(), &local));
}

}  // namespace tw
