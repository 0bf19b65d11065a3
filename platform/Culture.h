#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The device's culture, as far as the game shows it: the name of the locale its dates follow
// and that locale's short date, as a strftime pattern ("%d.%m.%Y" for de_DE, "%m/%d/%y" for
// C). A recording keeps both, so that its replay writes the dates it wrote, on any machine.
struct Culture {
    std::string name = "C";
    std::string datePattern = "%m/%d/%y";

    // What the environment names (LC_ALL, then LC_TIME, then LANG), as the C library reads
    // it; the C culture when it names none that is installed.
    static Culture ofEnvironment();
    // A pattern a recording may carry: printable, at most 64 bytes.
    static bool validPattern(std::string_view pattern);

    // The local date and time to the minute in this culture's way: its short date, then the
    // hours and minutes, "01.01.2026 00:00". Only the pattern decides a numeric date; the
    // culture's locale is used, where it is installed, for names of months or days.
    std::string dateTime(const std::tm& local) const;

    bool operator==(const Culture&) const = default;
};

}  // namespace tw
