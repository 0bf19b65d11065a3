#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/FuzzChecks.h"

namespace tw::fuzz {
namespace {

namespace fs = std::filesystem;

// Every seed and every input a fuzzer once failed on goes through the same check in the
// regular suite, so a reader that regresses fails here, without a fuzzer.
struct Target {
    const char* folder;  // under tests/fuzz/corpus, named after the fuzz binary
    std::string (*check)(std::string_view);
};

const Target kTargets[] = {
    {"catalogue", checkCatalogue},      {"input", checkInputScript},
    {"recording", checkRecording},      {"command-line", checkCommandLine},
    {"settings-db", checkSettingsFile}, {"events-db", checkEventsFile},
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.folder;
}

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryFileReadsCleanly) {
    const fs::path folder = fs::path(TW_FUZZ_CORPUS_DIR) / GetParam().folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(GetParam().check(bytes), "") << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0) << "an empty corpus fuzzes nothing: " << folder;
}

std::string targetName(const testing::TestParamInfo<Target>& target) {
    std::string name = target.param.folder;
    std::erase(name, '-');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, testing::ValuesIn(kTargets), targetName);

}  // namespace
}  // namespace tw::fuzz
