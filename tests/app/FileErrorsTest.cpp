// Every file or folder a person names on the command line, when it cannot be used: the run
// stops with a message that says which file and why, in the system's words, and a non-zero
// status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Shell.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class FileErrors : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw-files-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "file") << "not a folder\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs `prefix tumblewick args`; returns the status, stderr in err_.
    int run(const std::string& args, const std::string& prefix = "") {
        const fs::path errFile = dir_ / "stderr.txt";
        const int status =
            test::shellStatus(prefix + " " + TW_TUMBLEWICK_BINARY + " " + args + " >" +
                              (dir_ / "stdout.txt").string() + " 2>" + errFile.string());
        err_ = test::fileText(errFile);
        return status;
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::string err_;
};

TEST_F(FileErrors, EachNamedFileThatCannotBeUsedSaysWhy) {
    const std::string game = "--headless --frames 1 --data-dir " + at("data") + " ";
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {game + "--input " + at("none.txt"), 2,
         "cannot read the input file " + at("none.txt") + ": there is no such file"},
        {game + "--input " + at("file/in.txt"), 2, "a part of its path is not a folder"},
        {game + "--replay " + at("none.txt"), 2,
         "cannot read the recording " + at("none.txt") + ": there is no such file"},
        {game + "--missions " + at("none.json"), 2, "cannot be read: there is no such file"},
        {game + "--missions " + at("data"), 2, "cannot be read: it is a folder"},
        {game + "--trace " + at("no/t.jsonl"), 2, "(there is no such folder)"},
        {game + "--trace " + at("data"), 2, "(it is a folder)"},
        {game + "--record " + at("no/r.txt"), 2, "cannot write the recording"},
        {game + "--record " + at("no/r.txt"), 2, "(there is no such folder)"},
        // Found out before the window opens, not after a whole run in it.
        {"--frames 1 --data-dir " + at("data") + " --screenshot " + at("no/s.png"), 2,
         "cannot write the screenshot \"" + at("no/s.png") + "\" (there is no such folder)"},
        {"check-missions " + at("none.json"), 2, "cannot be read: there is no such file"},
        {"simulate --levels 1 --runs 1 --out " + at("file/out"), 2,
         "a part of its path is not a folder"},
        {"simulate --levels 1 --runs 1 --out " + at("file"), 2, "a file is in the way"},
        {"notify-due --trace " + at("no/t.jsonl") + " --data-dir " + at("data"), 2,
         "(there is no such folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
}

// A data folder that is not there is a typo, not a folder with nothing in it.
TEST_F(FileErrors, TheTestersCommandsRefuseADataFolderThatIsNotThere) {
    for (const char* command : {"events", "notifications", "notify-due"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run(std::string(command) + " --data-dir " + at("none")), 1);
        EXPECT_EQ(err_, "tumblewick " + std::string(command) + ": the data folder \"" + at("none") +
                            "\" cannot be read: there is no such folder\n");
        EXPECT_EQ(run(std::string(command) + " --data-dir " + at("file")), 1);
        EXPECT_NE(err_.find("cannot be read: it is not a folder"), std::string::npos) << err_;
    }
    // An empty folder is one the game has not played in yet: nothing to list.
    EXPECT_EQ(run("events --data-dir " + at("data")), 0) << err_;
    EXPECT_EQ(err_, "");
}

TEST_F(FileErrors, AFileThatMayNotBeReadSaysPermissionDenied) {
    std::ofstream(dir_ / "locked.txt") << "0 0 began 10 10\n";
    fs::permissions(dir_ / "locked.txt", fs::perms::none);
    fs::permissions(dir_, fs::perms::all);  // the others may look into the folder
    // Permissions do not hold root back: run as nobody then.
    const std::string as =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    EXPECT_EQ(
        run("--headless --frames 1 --data-dir " + at("data") + " --input " + at("locked.txt"), as),
        2);
    EXPECT_NE(err_.find("cannot read the input file " + at("locked.txt") + ": permission denied"),
              std::string::npos)
        << err_;
    EXPECT_EQ(run("check-missions " + at("locked.txt"), as), 2);
    EXPECT_EQ(err_, at("locked.txt") + ": cannot be read: permission denied\n");
}

}  // namespace
}  // namespace tw
