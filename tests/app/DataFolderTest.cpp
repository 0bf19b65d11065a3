#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/Paths.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// By the XDG rules an empty or relative XDG_DATA_HOME is ignored: the data stays in
// ~/.local/share instead of following the folder the game was started from.
TEST(DataFolder, AnEmptyOrRelativeXdgDataHomeIsIgnored) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("tw-data-folder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path home = dir / "home";
    const fs::path work = dir / "work";
    const fs::path shared = home / ".local" / "share" / "tumblewick";
    struct Case {
        std::string setting;  // how XDG_DATA_HOME is set for the run
        fs::path expected;    // the folder settings.db must land in
    };
    const std::vector<Case> cases = {
        {"-u XDG_DATA_HOME", shared},
        {"XDG_DATA_HOME=", shared},
        {"XDG_DATA_HOME=rel/x", shared},
        {"XDG_DATA_HOME=./x", shared},
        {"XDG_DATA_HOME=" + (dir / "xdg").string(), dir / "xdg" / "tumblewick"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(home);
        fs::create_directories(work);
        for (const char* command : {"--headless --autoplay --frames 30", "events"}) {
            const std::string line = "cd " + work.string() + " && env " + c.setting +
                                     " HOME=" + home.string() + " " + TW_TUMBLEWICK_BINARY + " " +
                                     command + " >/dev/null 2>" + (dir / "err").string();
            EXPECT_EQ(test::shellStatus(line), 0)
                << c.setting << " " << command << ": " << test::fileText(dir / "err");
        }
        EXPECT_TRUE(fs::exists(c.expected / "settings.db")) << c.setting;
        EXPECT_TRUE(fs::is_empty(work)) << c.setting;
    }
    fs::remove_all(dir);
}

TEST(DataFolder, XdgDataHomeCountsOnlyWhenAbsolute) {
    EXPECT_EQ(xdgDataHome("/data", "/home/a"), fs::path("/data"));
    EXPECT_EQ(xdgDataHome("", "/home/a"), fs::path("/home/a/.local/share"));
    EXPECT_EQ(xdgDataHome("rel/x", "/home/a"), fs::path("/home/a/.local/share"));
    EXPECT_EQ(xdgDataHome(nullptr, "/home/a"), fs::path("/home/a/.local/share"));
    EXPECT_EQ(xdgDataHome("", ""), fs::path());
    EXPECT_EQ(xdgDataHome(nullptr, "rel"), fs::path());
    EXPECT_EQ(xdgDataHome(nullptr, nullptr), fs::path());
}

}  // namespace
}  // namespace tw
