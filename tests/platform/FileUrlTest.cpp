// Local pages as browser addresses: the settings panel's privacy and terms pages are files
// shipped with the game, opened as file:// addresses, and nothing else on the disk is.
#include "platform/FileUrl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/local/LocalBrowser.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(FileUrl, PathsRoundTripWithEveryOddByteEscaped) {
    EXPECT_EQ(FileUrl::of("/usr/share/doc/tumblewick/privacy.html"),
              "file:///usr/share/doc/tumblewick/privacy.html");
    EXPECT_EQ(FileUrl::of("/home/ann/My Games/50%#?/pä.html"),
              "file:///home/ann/My%20Games/50%25%23%3F/p%C3%A4.html");
    for (const char* path : {"/a b/c.html", "/x/%41/&;'\"/y.html", "/ü/ß.html", "/"}) {
        EXPECT_EQ(FileUrl::pathOf(FileUrl::of(path)), fs::path(path)) << path;
    }
    EXPECT_EQ(FileUrl::pathOf("file://localhost/tmp/x.html"), fs::path("/tmp/x.html"));
    for (const char* not_ours : {"https://example.org/x.html", "file://host/x.html", "file:x.html",
                                 "file:///a%2", "file:///a%zz.html", "file:///a%00.html", ""}) {
        EXPECT_FALSE(FileUrl::pathOf(not_ours)) << not_ours;
    }
}

TEST(FileUrl, TheBrowserOpensWebAddressesAndLocalPagesOnly) {
    const fs::path dir = fs::temp_directory_path() / ("tw-file-url-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a folder.html");
    std::ofstream(dir / "privacy page.html") << "<p>hi</p>";
    std::ofstream(dir / "game.desktop") << "[Desktop Entry]\n";
    EXPECT_TRUE(LocalBrowser::opens("https://example.org/privacy"));
    EXPECT_TRUE(LocalBrowser::opens(FileUrl::of(dir / "privacy page.html")));
    EXPECT_FALSE(LocalBrowser::opens(FileUrl::of(dir / "missing.html")));
    EXPECT_FALSE(LocalBrowser::opens(FileUrl::of(dir / "game.desktop"))) << "a launcher";
    EXPECT_FALSE(LocalBrowser::opens(FileUrl::of(dir / "a folder.html"))) << "a folder";
    EXPECT_FALSE(LocalBrowser::opens("file:///etc/passwd"));
    EXPECT_FALSE(LocalBrowser::opens("privacy.html")) << "no address at all";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
