// Where a windowed run keeps its first frame's rasters: in the user's cache folder, never
// with the settings in the data folder, which a player backs up and a replay may share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

bool holdsRasters(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".raster") {
            return true;
        }
    }
    return false;
}

TEST(CacheFolder, RastersGoUnderXdgCacheHomeOrHomeDotCacheAndNeverIntoTheDataFolder) {
    const fs::path dir = fs::temp_directory_path() / ("tw-cache-" + std::to_string(getpid()));
    struct Case {
        std::string cacheHome;  // XDG_CACHE_HOME as set; "-" for unset
        fs::path expected;      // below dir
    };
    const Case cases[] = {
        {(dir / "xdg").string(), "xdg/tumblewick/raster-cache"},
        {"-", "home/.cache/tumblewick/raster-cache"},
        // Empty or relative: ignored, as the XDG rules say, so that nothing lands in
        // whatever folder the game happens to be started from.
        {"", "home/.cache/tumblewick/raster-cache"},
        {"relative/cache", "home/.cache/tumblewick/raster-cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_CACHE_HOME=" + c.cacheHome);
        fs::remove_all(dir);
        fs::create_directories(dir / "start");
        const std::string env =
            c.cacheHome == "-" ? "-u XDG_CACHE_HOME" : "XDG_CACHE_HOME='" + c.cacheHome + "'";
        ASSERT_EQ(test::shellStatus("cd " + (dir / "start").string() + " && env " + env +
                                    " HOME=" + (dir / "home").string() +
                                    " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    TW_TUMBLEWICK_BINARY + " --frames 3 --seed 1 --data-dir " +
                                    (dir / "data").string() + " >/dev/null 2>&1"),
                  0);
        EXPECT_TRUE(holdsRasters(dir / c.expected));
        EXPECT_FALSE(fs::exists(dir / "data" / "raster-cache"));
        EXPECT_TRUE(fs::is_empty(dir / "start")) << "nothing in the folder it was started from";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
