#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace tw::test {

// A file name in the temporary folder that no other test process uses: suites of several
// checkouts (or the debug and sanitizer builds) run side by side on one machine, and a fixed
// name there lets one suite truncate another's trace while it is being read.
inline std::string scratchFile(const std::string& name) {
    return ::testing::TempDir() + "tw-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace tw::test
