// A file the game writes in one go (a screenshot, the simulator's tables, a raster) is there
// whole or not at all: on a full disk the old file stays and no temporary file is left, and
// a device or a pipe named as the file is written directly, never replaced.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/WholeFile.h"
#include "tests/support/ScratchFile.h"
#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class WholeFile : public testing::Test {
protected:
    void TearDown() override {
        if (mounted_) {
            ::umount2(mounted_->c_str(), MNT_DETACH);
        }
    }
    // Every name in a folder, to see that no temporary file was left.
    static std::string names(const fs::path& dir) {
        std::string out;
        for (const auto& e : fs::directory_iterator(dir)) {
            out += e.path().filename().string() + " ";
        }
        return out;
    }
    // A tmpfs of `bytes`, or nothing when this process may not mount one.
    std::optional<fs::path> smallDisk(std::size_t bytes) {
        const fs::path at = dir_ / "disk";
        fs::create_directories(at);
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return std::nullopt;
        }
        mounted_ = at;
        return at;
    }

    test::ScratchDir scratch_{"whole"};
    const fs::path dir_ = scratch_.path();
    std::optional<fs::path> mounted_;
};

TEST_F(WholeFile, WritesANewFileAndReplacesAnOldOneLeavingNothingBeside) {
    const fs::path file = dir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(writeWholeFile(file, "first", error)) << error;
    ASSERT_TRUE(writeWholeFile(file, {"sec", "", "ond"}, error)) << error;
    EXPECT_EQ(test::fileText(file), "second");
    EXPECT_EQ(names(dir_), "shot.png ");
    // Through a link, the file it names is replaced and the link stays a link.
    fs::create_symlink(file, dir_ / "link.png");
    ASSERT_TRUE(writeWholeFile(dir_ / "link.png", "third", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_EQ(test::fileText(file), "third");
}

TEST_F(WholeFile, AFullDeviceAFolderAndAMissingFolderAreRefusedWithTheirReason) {
    std::string error;
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(writeWholeFile("/dev/full", "x", error));
        EXPECT_EQ(error, std::strerror(ENOSPC));
        EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is written, not replaced";
    }
    EXPECT_FALSE(writeWholeFile(dir_, "x", error));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_FALSE(writeWholeFile(dir_ / "no" / "such.png", "x", error));
    EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST_F(WholeFile, APipeIsWrittenDirectlyAndStaysAPipe) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::string got;
    std::thread reader([&] { got = test::fileText(fifo); });
    std::string error;
    const std::string bytes(200000, 'p');  // more than a pipe holds at once
    EXPECT_TRUE(writeWholeFile(fifo, bytes, error)) << error;
    reader.join();
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(WholeFile, OnAFullDiskTheOldFileStaysAndNoPartIsLeft) {
    const auto disk = smallDisk(64 * 1024);
    if (!disk) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "): the test needs root or CAP_SYS_ADMIN";
    }
    const fs::path file = *disk / "shot.png";
    std::string error;
    ASSERT_TRUE(writeWholeFile(file, "the old picture", error)) << error;
    EXPECT_FALSE(writeWholeFile(file, std::string(256 * 1024, 'n'), error));
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(test::fileText(file), "the old picture");
    EXPECT_EQ(names(*disk), "shot.png ");
    EXPECT_FALSE(writeWholeFile(*disk / "new.png", std::string(256 * 1024, 'n'), error));
    EXPECT_EQ(names(*disk), "shot.png ");
}

}  // namespace
}  // namespace tw
