// The analytics date follows the device's culture, and a recording keeps the culture it was
// made under: its replay writes the same trace byte for byte under any locale. Nothing else
// the game writes (the trace's numbers, the recording, the simulator's table and chart)
// follows the locale. German is made with localedef into a folder of the test's own, which
// LOCPATH points at, so the machine's locales are left as they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/ScratchFile.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class DateCulture : public testing::Test {
protected:
    // German, made once for the suite.
    static void SetUpTestSuite() {
        locales_ = fs::temp_directory_path() / ("tw-culture-locales-" + std::to_string(getpid()));
        fs::remove_all(locales_);
        fs::create_directories(locales_);
        made_ = test::shellStatus("localedef -i de_DE -f UTF-8 " +
                                  (locales_ / "de_DE.UTF-8").string() + " >/dev/null 2>&1") == 0;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(locales_, ec);
    }
    void SetUp() override {
        if (!made_) {
            GTEST_SKIP() << "localedef could not make de_DE.UTF-8 (the locales package, which "
                            "scripts/deps.sh installs, brings it)";
        }
    }
    // The game under C or German, with `args`; its stderr kept in err_.
    int run(bool german, const std::string& args) {
        const std::string locale = german ? "LOCPATH=" + locales_.string() + " LC_ALL=de_DE.UTF-8"
                                          : std::string("LC_ALL=C");
        const int status = test::shellStatus(
            "cd " + dir_.string() + " && env -u LANG -u LC_TIME SDL_VIDEODRIVER=dummy " +
            "SDL_AUDIODRIVER=dummy " + locale + " " + TW_TUMBLEWICK_BINARY + " " + args +
            " >out.txt 2>err.txt");
        err_ = read("err.txt");
        return status;
    }
    std::string read(const std::string& name) const { return test::fileText(dir_ / name); }
    static std::string without(std::string text, const std::string& piece) {
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece)) {
            text.erase(at, piece.size());
        }
        return text;
    }

    static inline fs::path locales_;
    static inline bool made_ = false;
    test::ScratchDir scratch_{"culture"};
    const fs::path dir_ = scratch_.path();
    std::string err_;
};

constexpr const char* kRun = "--headless --seed 5 --autoplay --frames 900 ";
constexpr const char* kGermanDate = "\"date\":\"01.01.2026 00:00\"";
constexpr const char* kCDate = "\"date\":\"01/01/26 00:00\"";

TEST_F(DateCulture, AReplayWritesTheRecordedCulturesDatesUnderAnyLocale) {
    ASSERT_EQ(run(true, std::string(kRun) + "--data-dir de --record de.txt --trace de.jsonl"), 0)
        << err_;
    ASSERT_EQ(run(false, std::string(kRun) + "--data-dir c --record c.txt --trace c.jsonl"), 0)
        << err_;
    EXPECT_NE(read("de.jsonl").find(kGermanDate), std::string::npos);
    EXPECT_NE(read("c.jsonl").find(kCDate), std::string::npos);
    EXPECT_NE(read("de.txt").find("\nculture de_DE.UTF-8 %d.%m.%Y\n"), std::string::npos);

    ASSERT_EQ(run(false, "--headless --replay de.txt --trace de-under-c.jsonl"), 0) << err_;
    EXPECT_TRUE(read("de-under-c.jsonl") == read("de.jsonl"));
    ASSERT_EQ(run(true, "--headless --replay c.txt --trace c-under-de.jsonl"), 0) << err_;
    EXPECT_TRUE(read("c-under-de.jsonl") == read("c.jsonl"));
}

TEST_F(DateCulture, NothingButTheDateFollowsTheLocale) {
    ASSERT_EQ(run(true, std::string(kRun) + "--data-dir de --record de.txt --trace de.jsonl"), 0)
        << err_;
    ASSERT_EQ(run(false, std::string(kRun) + "--data-dir c --record c.txt --trace c.jsonl"), 0)
        << err_;
    EXPECT_NE(read("c.jsonl").find("\"camera_size\":"), std::string::npos) << "numbers to compare";
    EXPECT_TRUE(without(read("de.jsonl"), kGermanDate) == without(read("c.jsonl"), kCDate));
    EXPECT_TRUE(without(read("de.txt"), "culture de_DE.UTF-8 %d.%m.%Y\n") ==
                without(read("c.txt"), "culture C %m/%d/%y\n"));

    const std::string simulate = "simulate --levels 8-10 --runs 2 --jobs 2 --seed 3 --out ";
    ASSERT_EQ(run(true, simulate + "sim-de"), 0) << err_;
    ASSERT_EQ(run(false, simulate + "sim-c"), 0) << err_;
    EXPECT_NE(read("sim-c/levels.csv").find("0."), std::string::npos) << read("sim-c/levels.csv");
    EXPECT_EQ(read("sim-de/levels.csv"), read("sim-c/levels.csv"));
    EXPECT_TRUE(read("sim-de/levels.svg") == read("sim-c/levels.svg"));
}

}  // namespace
}  // namespace tw
