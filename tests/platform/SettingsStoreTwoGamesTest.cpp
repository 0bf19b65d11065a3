#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tw {
namespace {

namespace fs = std::filesystem;

// Two real games playing at once on one data folder, as a player with two windows open
// would: neither may set the healthy file aside, and the stored best must be the best
// either of them reached.
class TwoGames : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tw-two-games-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The headless autopilot game with `seed` on `data`, in the background of one shell line.
    std::string game(int seed, const fs::path& data, const std::string& name) const {
        return std::string(TW_TUMBLEWICK_BINARY) +
               " --headless --autoplay --level endless --seconds 300 --seed " +
               std::to_string(seed) + " --data-dir " + data.string() + " >/dev/null 2>" +
               (dir_ / (name + ".err")).string();
    }
    static int run(const std::string& line) {
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static int best(const fs::path& data) {
        std::ostringstream diag;
        const SettingsStore store(data / "settings.db", diag);
        EXPECT_EQ(diag.str(), "");
        return store.read("HighScore");
    }
    // What a game said on stderr but the banner's diagnostic line (endless play has a banner).
    std::string err(const std::string& name) const {
        std::ifstream in(dir_ / (name + ".err"));
        std::string said;
        for (std::string line; std::getline(in, line);) {
            if (line != "Displaying Banner") {
                said += line + "\n";
            }
        }
        return said;
    }

    fs::path dir_;
};

TEST_F(TwoGames, OnOneFolderBothSaveAndTheBestIsKept) {
    // Alone, each seed plays a known game; its best is what it reaches.
    ASSERT_EQ(run(game(11, dir_ / "alone-a", "alone-a")), 0);
    ASSERT_EQ(run(game(12, dir_ / "alone-b", "alone-b")), 0);
    const int bestA = best(dir_ / "alone-a");
    const int bestB = best(dir_ / "alone-b");
    ASSERT_GT(bestA, 0);
    ASSERT_GT(bestB, 0);

    const fs::path shared = dir_ / "shared";
    ASSERT_EQ(run("(" + game(11, shared, "a") + ") & (" + game(12, shared, "b") + "); wait"), 0);
    EXPECT_EQ(err("a"), "");
    EXPECT_EQ(err("b"), "");
    EXPECT_EQ(best(shared), std::max(bestA, bestB));
    for (const auto& entry : fs::directory_iterator(shared)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << entry.path();
    }
}

}  // namespace
}  // namespace tw
