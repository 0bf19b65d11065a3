#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tw::test {

// A file name in the temporary folder that no other test process uses: suites of several
// checkouts (or the debug and sanitizer builds) run side by side on one machine, and a fixed
// name there lets one suite truncate another's trace while it is being read.
inline std::string scratchFile(const std::string& name) {
    return ::testing::TempDir() + "tw-" + std::to_string(::getpid()) + "-" + name;
}

// A fresh folder in the temporary folder for one test, named after the test and this process
// (for the same reason), removed with everything in it when the test ends.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() /
                ("tw-" + prefix + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tw::test
