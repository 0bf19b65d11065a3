// Where the game binary takes its art and its shipped catalogue from: --assets, then
// TUMBLEWICK_ASSETS, then next to the executable, then the install prefix; the source tree
// only for the binary in its own build tree. Each folder below holds one sprite and a
// damaged Missions.json, so the catalogue message names the folder that was chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/FileUrl.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class AssetLookup : public testing::Test {
protected:
    void SetUp() override {
        // Next to the build so that the binary can be hard-linked, not copied.
        dir_ = fs::path(TW_TUMBLEWICK_BINARY).parent_path() /
               ("asset-lookup-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "empty");
        // An installed layout outside the build tree: bin/tumblewick with share/ beside it.
        fs::create_directories(dir_ / "prefix/bin");
        binary_ = dir_ / "prefix/bin/tumblewick";
        std::error_code ec;
        fs::create_hard_link(TW_TUMBLEWICK_BINARY, binary_, ec);
        if (ec) {
            fs::copy_file(TW_TUMBLEWICK_BINARY, binary_);
        }
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A folder the game would take for its art, whose catalogue cannot be read.
    fs::path artFolder(const fs::path& dir) const {
        fs::create_directories(dir / "sprites");
        std::ofstream(dir / "sprites/berry.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
        std::ofstream(dir / "Missions.json") << "{";
        return dir;
    }

    // Runs the installed-layout binary with `env` before it; stderr lands in err_.
    int run(const std::string& env, const std::string& args) {
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string command = "env -u TUMBLEWICK_ASSETS " + env + " " + binary_.string() +
                                    " --data-dir " + (dir_ / "data").string() + " " + args +
                                    " >/dev/null 2>" + errFile.string();
        const int status = test::shellStatus(command);
        err_ = test::fileText(errFile);
        return status;
    }
    bool says(const std::string& needle) const { return err_.find(needle) != std::string::npos; }

    fs::path dir_;
    fs::path binary_;
    std::string err_;
};

struct LookupCase {
    const char* name;
    bool option;         // --assets names a folder
    bool environment;    // TUMBLEWICK_ASSETS names another
    bool besideExe;      // prefix/bin/assets
    bool shareDir;       // prefix/share/tumblewick/assets
    const char* chosen;  // as the game spells it, under the test folder
};

TEST_F(AssetLookup, EachPlaceBeatsTheOnesAfterIt) {
    const LookupCase cases[] = {
        {"--assets beats everything", true, true, true, true, "named"},
        {"TUMBLEWICK_ASSETS beats the executable's folder", false, true, true, true, "env"},
        {"assets/ beside the executable beats ../share", false, false, true, true,
         "prefix/bin/assets"},
        {"an installed layout", false, false, false, true, "prefix/bin/../share/tumblewick/assets"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "prefix/bin/assets");
        fs::remove_all(dir_ / "prefix/share");
        std::string env;
        std::string args = "--headless --level 1 --frames 1";
        if (c.option) {
            args += " --assets " + artFolder(dir_ / "named").string();
        }
        if (c.environment) {
            env = "TUMBLEWICK_ASSETS=" + artFolder(dir_ / "env").string();
        }
        if (c.besideExe) {
            artFolder(dir_ / "prefix/bin/assets");
        }
        if (c.shareDir) {
            artFolder(dir_ / "prefix/share/tumblewick/assets");
        }
        const fs::path chosen = dir_ / c.chosen;
        EXPECT_EQ(run(env, args), 2) << err_;
        EXPECT_TRUE(says("the mission catalogue \"" + (chosen / "Missions.json").string() + "\""))
            << err_;
    }
}

// A binary away from its build tree with nothing around it must not fall back to the source
// tree: that would hide a package that forgot its data.
TEST_F(AssetLookup, AnInstalledBinaryNeverReadsTheSourceTree) {
    if (fs::exists(TW_INSTALLED_ASSETS_DIR)) {
        GTEST_SKIP() << "the game is installed in " << TW_INSTALLED_ASSETS_DIR
                     << ", which a binary finds before failing";
    }
    const std::string source = TW_SOURCE_ASSETS_DIR;
    EXPECT_EQ(run("", "--frames 1"), 2) << err_;
    EXPECT_TRUE(says("art is missing")) << err_;
    EXPECT_TRUE(says(TW_INSTALLED_ASSETS_DIR)) << err_;
    EXPECT_FALSE(says(source)) << err_;

    // Headless needs no art, but the catalogue is looked for in the same places.
    EXPECT_EQ(run("", "--headless --level 1 --frames 1"), 2) << err_;
    EXPECT_TRUE(says(std::string(TW_INSTALLED_ASSETS_DIR) + "/Missions.json")) << err_;
    EXPECT_FALSE(says(source)) << err_;
}

// A folder named on purpose is checked even headless, where no art is drawn: a typo there
// should stop the run, not play without a catalogue.
TEST_F(AssetLookup, AnAssetsFolderWithoutSpritesIsRefused) {
    const std::string art = artFolder(dir_ / "good").string();
    for (const char* mode : {"--frames 1", "--headless --frames 1"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(run("TUMBLEWICK_ASSETS=" + art,
                      std::string(mode) + " --assets " + (dir_ / "empty").string()),
                  2)
            << err_;
        EXPECT_TRUE(says("art is missing")) << err_;
        EXPECT_TRUE(says((dir_ / "empty" / "sprites").string())) << err_;
        EXPECT_TRUE(says("the folder --assets names")) << err_;
        EXPECT_FALSE(says(art)) << "TUMBLEWICK_ASSETS must not be tried after --assets: " << err_;
    }
}

// A run recorded with --assets names that folder's catalogue in its recording, so that its
// replay plays the same missions wherever the replay's art comes from.
TEST_F(AssetLookup, ARecordingKeepsTheCatalogueOfItsAssetsFolder) {
    const fs::path recorded = artFolder(dir_ / "recorded");
    fs::copy_file(fs::path(TW_SOURCE_ASSETS_DIR) / "Missions.json", recorded / "Missions.json",
                  fs::copy_options::overwrite_existing);
    const fs::path other = artFolder(dir_ / "other");  // its catalogue cannot be read
    const fs::path recording = dir_ / "run.txt";
    const std::string traced = " --headless --trace " + (dir_ / "trace.jsonl").string();
    ASSERT_EQ(run("", "--level 2 --seed 4 --autoplay --frames 600 --assets " + recorded.string() +
                          " --record " + recording.string() + traced),
              0)
        << err_;
    const std::string first = test::fileText(dir_ / "trace.jsonl");
    EXPECT_NE(test::fileText(recording).find("\nmissions " + (recorded / "Missions.json").string() +
                                             "\n"),
              std::string::npos);

    ASSERT_EQ(run("", "--replay " + recording.string() + " --assets " + other.string() + traced), 0)
        << err_;
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(test::fileText(dir_ / "trace.jsonl"), first);
}

// The settings panel's privacy and terms links open the pages shipped with the game: the
// installed copies beside an installed binary, the source tree's for the binary in its
// build tree. Either way the address is a file:// one of a page that is there.
TEST_F(AssetLookup, TheSettingsLinksOpenTheShippedPagesBesideTheBinary) {
    fs::create_directories(dir_ / "prefix/share/doc/tumblewick");
    for (const char* page : {"privacy.html", "terms.html"}) {
        fs::copy_file(fs::path(TW_SOURCE_DOCS_DIR) / page,
                      dir_ / "prefix/share/doc/tumblewick" / page);
    }
    std::ofstream(dir_ / "links.txt") << "2.5s press Settings_Button\n"
                                         "3.0s press Privacy_Policy_Button\n"
                                         "3.5s press Terms_Of_Use_Button\n";
    const std::string args =
        "--headless --frames 240 --assets " + std::string(TW_SOURCE_ASSETS_DIR) + " --input " +
        (dir_ / "links.txt").string() + " --trace " + (dir_ / "trace.jsonl").string();
    const fs::path installed = dir_ / "prefix/share/doc/tumblewick";
    const fs::path source = TW_SOURCE_DOCS_DIR;
    for (const auto& [binary, pages] :
         {std::pair{binary_, installed}, std::pair{fs::path(TW_TUMBLEWICK_BINARY), source}}) {
        SCOPED_TRACE(binary.string());
        binary_ = binary;
        ASSERT_EQ(run("", args), 0) << err_;
        const std::string trace = test::fileText(dir_ / "trace.jsonl");
        for (const char* page : {"privacy.html", "terms.html"}) {
            ASSERT_TRUE(fs::is_regular_file(pages / page));
            EXPECT_NE(trace.find(R"("url":")" + FileUrl::of(pages / page) + "\""),
                      std::string::npos)
                << trace;
        }
    }
}

}  // namespace
}  // namespace tw
