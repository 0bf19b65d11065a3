// The libFuzzer entry of one target; CMake builds it once per check, naming the check in
// TW_FUZZ_CHECK.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure =
        tw::fuzz::TW_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz check failed: %s\n", failure.c_str());
        std::abort();  // libFuzzer saves the input that did it
    }
    return 0;
}
