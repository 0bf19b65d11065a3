#include "platform/Trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tw {
namespace {

namespace fs = std::filesystem;

int count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

TEST(Trace, WritesEveryLineAndFlushesIt) {
    const fs::path file = fs::temp_directory_path() / ("tw-trace-" + std::to_string(getpid()));
    std::ostringstream diag;
    Trace trace;
    EXPECT_FALSE(trace.enabled());
    trace.line(R"({"event":"ignored"})");  // not open: nothing, and no failure
    EXPECT_FALSE(trace.failed());

    ASSERT_TRUE(trace.open(file, diag)) << diag.str();
    EXPECT_TRUE(trace.enabled());
    trace.line(R"({"event":"bounce"})");
    trace.line(R"({"event":"lane"})");
    std::ifstream in(file);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), "{\"event\":\"bounce\"}\n{\"event\":\"lane\"}\n");
    EXPECT_FALSE(trace.failed());
    EXPECT_EQ(diag.str(), "");
    fs::remove(file);
}

// A full disk: the first line that does not get out is reported, once, and remembered.
TEST(Trace, AFailedWriteIsReportedOnceAndRemembered) {
    std::ostringstream diag;
    Trace trace;
    ASSERT_TRUE(trace.open("/dev/full", diag)) << diag.str();
    for (int i = 0; i < 50; ++i) {
        trace.line(R"({"event":"bounce"})");
    }
    EXPECT_TRUE(trace.failed());
    EXPECT_EQ(count(diag.str(), "cannot write the trace file"), 1) << diag.str();
    EXPECT_NE(diag.str().find("/dev/full"), std::string::npos) << diag.str();
}

TEST(Trace, AFileThatCannotBeCreatedIsRefusedAtOpen) {
    std::ostringstream diag;
    Trace trace;
    EXPECT_FALSE(trace.open("/nonexistent-folder/run.jsonl", diag));
    EXPECT_FALSE(trace.enabled());
    EXPECT_NE(diag.str().find("cannot write the trace file"), std::string::npos);
}

}  // namespace
}  // namespace tw
