// The game's own decimal text must be byte for byte what the standard library's to_chars
// writes here, so recordings and texts made by the desktop and the web builds are the same.
#include "platform/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tw {
namespace {

template <class T>
std::string stdText(T value, bool fixed) {
    char buffer[512];
    const auto r =
        fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Values where shortest digits are easy to get wrong: powers of two (an uneven interval),
// the ends of the range, the subnormals, numbers just either side of a decimal step.
std::vector<float> hardFloats() {
    std::vector<float> v{0.0f,
                         -0.0f,
                         0.1f,
                         0.2f,
                         0.3f,
                         1.0f / 60.0f,
                         1.0f / 3.0f,
                         22.5f,
                         30.0f,
                         1e-5f,
                         1e20f,
                         123456789.0f,
                         9.999999e9f,
                         16777216.0f,
                         16777217.0f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         0.016666668f,
                         0.0166666f};
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f), -p});
    }
    return v;
}

TEST(DecimalText, FloatsMatchToCharsOnHardAndRandomValues) {
    std::vector<float> values = hardFloats();
    std::mt19937 random(17);
    for (int i = 0; i < 40000; ++i) {
        const float f = std::bit_cast<float>(std::uint32_t(random()));
        if (std::isfinite(f)) {
            values.push_back(f);
        }
    }
    // Numbers of the sizes the game writes: frame steps and seconds.
    std::uniform_real_distribution<float> everyday(0.0f, 120.0f);
    for (int i = 0; i < 10000; ++i) {
        values.push_back(everyday(random));
    }
    int mismatches = 0;
    for (const float f : values) {
        const std::string fixed = shortestFixed(f);
        const std::string general = shortestGeneral(f);
        if (fixed != stdText(f, true) || general != stdText(f, false)) {
            ADD_FAILURE() << std::hexfloat << f << ": " << fixed << " / " << general
                          << ", to_chars " << stdText(f, true) << " / " << stdText(f, false);
            if (++mismatches > 10) {
                return;
            }
        }
    }
}

TEST(DecimalText, DoublesMatchToCharsAndReadBack) {
    std::vector<double> values{0.0,
                               0.1,
                               0.5,
                               1.0,
                               0.25,
                               1e-7,
                               2.5e15,
                               0.3,
                               1.0 / 3.0,
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min()};
    for (int e = -1074; e <= 1023; e += 7) {
        values.push_back(std::ldexp(1.0, e));
    }
    std::mt19937_64 random(23);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(std::uint64_t(random()));
        if (std::isfinite(d) && std::fabs(d) < 1e30) {
            values.push_back(d);
        }
    }
    for (const double d : values) {
        const std::string text = shortestFixed(d);
        ASSERT_EQ(text, stdText(d, true)) << std::hexfloat << d;
        double back = -1.0;
        ASSERT_TRUE(readDecimal(text, back)) << text;
        EXPECT_EQ(back, d) << text;
    }
}

TEST(DecimalText, ReadsWholeNumbersOnlyAndToTheNearestFloat) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    for (const Case c :
         {Case{"2.5", true, 2.5f}, Case{"0.016666668", true, 1.0f / 60.0f}, Case{"-3", true, -3.0f},
          Case{"1e3", false, 0}, Case{"+1", false, 0}, Case{"1-", false, 0}, Case{"", false, 0},
          Case{"2.5x", false, 0}, Case{" 2", false, 0}, Case{"0x10", false, 0},
          Case{"inf", false, 0}, Case{"nan", false, 0},
          Case{"1000000000000000000000000000000000000000000000", false, 0}, Case{".", false, 0}}) {
        SCOPED_TRACE(c.text);
        float out = -7.0f;
        EXPECT_EQ(readDecimal(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -7.0f);
    }
    // Read straight to the float, not through a double (which would round twice).
    float f = 0;
    ASSERT_TRUE(readDecimal("1.00000005960464477539062500001", f));
    EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
}

}  // namespace
}  // namespace tw
