// The first window's size and place, worked out from the display, and where the player left
// it, kept in the settings file beside the game's settings.
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/SettingsStore.h"
#include "platform/sdl/DisplayDpi.h"
#include "platform/sqlite/WindowPlacementFile.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kCanvasW = 540;
constexpr int kCanvasH = 960;
// Openbox's frame: a title bar and thin edges.
constexpr WindowBorders kOpenbox{.top = 20, .left = 1, .bottom = 5, .right = 1};

// The frame round `r` lies inside `area`.
bool inside(const ScreenRect& r, const WindowBorders& b, const ScreenRect& area) {
    return r.x - b.left >= area.x && r.y - b.top >= area.y &&
           r.x + r.width + b.right <= area.x + area.width &&
           r.y + r.height + b.bottom <= area.y + area.height;
}

TEST(WindowPlacement, TheFirstWindowFitsTheUsableAreaAtTheCanvasAspect) {
    struct Case {
        const char* display;
        ScreenRect usable;
        WindowBorders borders;
        double dpi;
        int height;  // expected
    };
    const Case cases[] = {
        // The laptop screen the old window did not fit (960 high, 56 px above the top edge).
        {"1366x768, frame", {0, 0, 1366, 768}, kOpenbox, 96, 743},
        {"1366x768 with a 32 px panel on top", {0, 32, 1366, 736}, kOpenbox, 96, 711},
        {"1366x768, no window manager", {0, 0, 1366, 768}, {}, 96, 768},
        {"1920x1080: the canvas's own size", {0, 0, 1920, 1080}, kOpenbox, 96, 960},
        {"second display to the right", {1920, 0, 1920, 1200}, kOpenbox, 96, 960},
        {"4K at 192 dpi: twice the canvas", {0, 0, 3840, 2160}, kOpenbox, 192, 1920},
        {"1440p at 192 dpi: as tall as it fits", {0, 0, 2560, 1440}, kOpenbox, 192, 1415},
        {"144 dpi", {0, 0, 3840, 2160}, kOpenbox, 144, 1440},
        {"a density below the reference is not shrunk", {0, 0, 1920, 1080}, {}, 50, 960},
        {"a wide, low strip: the width is the limit", {0, 0, 300, 1000}, {}, 96, 533},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const ScreenRect r =
            WindowPlacement::fitted(c.usable, c.borders, c.dpi, kCanvasW, kCanvasH);
        EXPECT_EQ(r.height, c.height);
        EXPECT_NEAR(double(r.width) / r.height, 9.0 / 16.0, 1.0 / r.height);
        EXPECT_TRUE(inside(r, c.borders, c.usable))
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // Centred in the room the frame leaves.
        const int roomLeft = c.usable.x + c.borders.left;
        const int roomRight = c.usable.x + c.usable.width - c.borders.right;
        EXPECT_LE(std::abs((r.x - roomLeft) - (roomRight - (r.x + r.width))), 1);
    }
}

TEST(WindowPlacement, At192DpiTheWindowIsAtLeast1Point8TimesIts96DpiSize) {
    const ScreenRect big{0, 0, 3840, 2400};
    const ScreenRect at96 = WindowPlacement::fitted(big, kOpenbox, 96, kCanvasW, kCanvasH);
    const ScreenRect at192 = WindowPlacement::fitted(big, kOpenbox, 192, kCanvasW, kCanvasH);
    EXPECT_GE(at192.width, 1.8 * at96.width);
    EXPECT_GE(at192.height, 1.8 * at96.height);
}

TEST(WindowPlacement, AnExactSizeIsCentredButNeverAboveTheTopEdge) {
    const ScreenRect small{0, 24, 1366, 744};
    const ScreenRect fits = WindowPlacement::centred(small, kOpenbox, 400, 500);
    EXPECT_EQ(fits,
              (ScreenRect{1 + (1366 - 2 - 400) / 2, 24 + 20 + (744 - 25 - 500) / 2, 400, 500}));
    // Taller than the room: the title bar stays on the screen, the rest hangs below.
    const ScreenRect tall = WindowPlacement::centred(small, kOpenbox, 540, 960);
    EXPECT_EQ(tall.y, 24 + 20);
    EXPECT_EQ(tall.height, 960);
}

TEST(WindowPlacement, ARememberedPlaceIsKeptOnlyWhereItStillFits) {
    const std::vector<ScreenRect> twoDisplays{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    struct Case {
        const char* what;
        ScreenRect rect;
        bool fits;
    };
    const Case cases[] = {
        {"where the first window opens", {474, 20, 418, 743}, true},
        {"on the second display", {2000, 100, 540, 960}, true},
        {"title bar above the top edge", {474, 10, 418, 743}, false},
        {"bottom edge below the screen", {474, 20, 418, 748}, false},
        {"across both displays", {1200, 100, 400, 600}, false},
        {"on a display no longer there", {4000, 100, 540, 960}, false},
        {"empty", {100, 100, 0, 0}, false},
        {"far off (a damaged row)", {2147483000, 2147483000, 600, 600}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::fitsOn(c.rect, kOpenbox, twoDisplays), c.fits) << c.what;
    }
}

TEST(WindowPlacement, WindowSizesAreReadStrictly) {
    EXPECT_EQ(parseWindowSize("540x960"), (ScreenRect{0, 0, 540, 960}));
    EXPECT_EQ(parseWindowSize("64x16384"), (ScreenRect{0, 0, 64, 16384}));
    for (const char* bad :
         {"", "540", "540x", "x960", "540X960", "540x960x2", "-540x960", "540 x 960", "63x960",
          "540x16385", "0x0", "5.5x960", "99999999999999999999x960", "0x540x960"}) {
        EXPECT_FALSE(parseWindowSize(bad)) << bad;
    }
}

TEST(DisplayDpi, TheXftEntryOfTheResourceDatabaseIsRead) {
    EXPECT_EQ(DisplayDpi::xftDpiIn("Xft.dpi:\t192\n"), 192.0);
    EXPECT_EQ(DisplayDpi::xftDpiIn("Xcursor.size:\t24\nXft.dpi:  144 \nXft.antialias:\t1\n"),
              144.0);
    EXPECT_EQ(DisplayDpi::xftDpiIn("Xft.dpi:\t96\nXft.dpi:\t120.5"), 120.5) << "the last wins";
    for (const char* none :
         {"", "Xft.antialias:\t1\n", "Xft.dpi:\n", "Xft.dpi:\tbig\n", "Xft.dpi:\t0\n",
          "Xft.dpi:\t-192\n", "Xft.dpi:\t1e9\n", "Xft.dpiScale:\t2\n", "myXft.dpi:\t192\n"}) {
        EXPECT_FALSE(DisplayDpi::xftDpiIn(none)) << none;
    }
}

class WindowPlacementFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw-placement-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    bool hasPlacementTable() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'window_placement'", -1,
                           &find, nullptr);
        const bool found = sqlite3_step(find) == SQLITE_ROW;
        sqlite3_finalize(find);
        sqlite3_close(db);
        return found;
    }

    fs::path dir_;
    fs::path file_;
    std::ostringstream diag_;
};

TEST_F(WindowPlacementFileTest, ThePlacementLivesBesideTheSettingsWithoutTouchingThem) {
    {
        SettingsStore store(file_, diag_);
        store.write("Current_Level", 42);
        store.write("HighScore", 900);
    }
    const WindowPlacement left{{101, 60, 360, 640}, true};
    ASSERT_TRUE(WindowPlacementFile::save(file_, left, diag_)) << diag_.str();
    EXPECT_EQ(WindowPlacementFile::load(file_), left);
    const WindowPlacement moved{{-300, 5, 800, 1400}, false};
    ASSERT_TRUE(WindowPlacementFile::save(file_, moved, diag_)) << diag_.str();
    EXPECT_EQ(WindowPlacementFile::load(file_), moved) << "one placement, replaced";

    // The store opens the file with the extra table as its own and keeps every value.
    SettingsStore again(file_, diag_);
    EXPECT_EQ(again.read("Current_Level"), 42);
    EXPECT_EQ(again.read("HighScore"), 900);
    again.write("Volume", 1);
    EXPECT_EQ(diag_.str(), "");
    EXPECT_EQ(WindowPlacementFile::load(file_), moved);
}

TEST_F(WindowPlacementFileTest, NoFileIsMadeAndNothingOddIsTakenForAPlacement) {
    EXPECT_FALSE(WindowPlacementFile::load(file_));
    EXPECT_FALSE(fs::exists(file_)) << "loading made the file";
    EXPECT_FALSE(WindowPlacementFile::save(file_, {{0, 0, 540, 960}, false}, diag_));
    EXPECT_FALSE(fs::exists(file_)) << "saving made a file the settings store had not";
    EXPECT_NE(diag_.str().find("not kept in " + file_.string() + ": there is no such file"),
              std::string::npos)
        << diag_.str();

    { SettingsStore store(file_, diag_); }
    EXPECT_FALSE(WindowPlacementFile::load(file_)) << "a settings file with no placement yet";
    EXPECT_FALSE(hasPlacementTable()) << "loading laid down the table";
    ASSERT_TRUE(WindowPlacementFile::save(file_, {{0, 0, 540, 960}, false}, diag_));
    EXPECT_TRUE(hasPlacementTable());
    // Rows another program (or a damaged write) left: wrong types, sizes, flags.
    for (const char* row :
         {"'a', 2, 540, 960, 0", "1, 2, 0, 960, 0", "1, 2, 540, -960, 0", "1, 2, 540, 960, 2",
          "1, 2, 540, 960.5, 0", "1, 2, 4294967296, 960, 0", "1, 2, 540, X'00', 0"}) {
        sql(std::string("INSERT OR REPLACE INTO window_placement VALUES (1, ") + row + ")");
        EXPECT_FALSE(WindowPlacementFile::load(file_)) << row;
    }
}

}  // namespace
}  // namespace tw
