// How a culture writes the local date and time: its short date pattern, then the hours and
// minutes. A numeric pattern writes the same on every machine; names of months come from the
// culture's locale where it is installed, and from C where it is not.
#include "platform/Culture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace tw {
namespace {

struct DateCase {
    Culture culture;
    const char* written;
};

class CultureDates : public testing::TestWithParam<DateCase> {};

TEST_P(CultureDates, WriteTheShortDateThenTheTime) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 7;
    local.tm_min = 5;
    local.tm_wday = 5;
    EXPECT_EQ(GetParam().culture.dateTime(local), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, CultureDates,
    testing::Values(DateCase{Culture{}, "01/02/26 07:05"},
                    DateCase{Culture{"de_DE.UTF-8", "%d.%m.%Y"}, "02.01.2026 07:05"},
                    DateCase{Culture{"no_SUCH.locale", "%Y-%m-%d"}, "2026-01-02 07:05"},
                    DateCase{Culture{"no_SUCH.locale", "%a %d %b"}, "Fri 02 Jan 07:05"},
                    DateCase{Culture{"C", "%%d %d"}, "%d 02 07:05"}));

TEST(Culture, APatternARecordingMayCarryIsShortPrintableText) {
    EXPECT_TRUE(Culture::validPattern("%d.%m.%Y"));
    EXPECT_TRUE(Culture::validPattern("%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5"));
    EXPECT_FALSE(Culture::validPattern(""));
    EXPECT_FALSE(Culture::validPattern("%d\n%m"));
    EXPECT_FALSE(Culture::validPattern(std::string(65, 'x')));
}

}  // namespace
}  // namespace tw
