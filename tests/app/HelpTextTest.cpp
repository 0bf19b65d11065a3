// What `--help`, `--version` and a wrong call print, for the game and every command: each
// help fits an 80-column terminal, and a wrong call says what is wrong and which help to read
// rather than scrolling its message away under the whole help.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/CheckMissionsCommand.h"
#include "app/CommandLine.h"
#include "app/SimulateCommand.h"

namespace tw {
namespace {

struct Help {
    const char* command;
    std::string text;
};

std::vector<Help> everyHelp() {
    return {{"", usageText()},
            {"events", helpText(CommandLine::Command::Events)},
            {"notifications", helpText(CommandLine::Command::Notifications)},
            {"notify-due", helpText(CommandLine::Command::NotifyDue)},
            {"simulate", simulateHelp()},
            {"check-missions", checkMissionsHelp()}};
}

TEST(HelpText, EveryHelpFitsEightyColumnsAndNamesItsCommand) {
    for (const Help& help : everyHelp()) {
        SCOPED_TRACE(help.command);
        const std::string usage = std::string("Usage: tumblewick ") + help.command;
        EXPECT_EQ(help.text.rfind(usage, 0), 0u) << help.text;
        std::istringstream lines(help.text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
        }
        EXPECT_NE(help.text.find("  --help            show this text (also -h)\n"),
                  std::string::npos);
    }
}

TEST(HelpText, TheGamesHelpNamesTheEnvironmentAndTheExitStatus) {
    const std::string help = usageText();
    for (const char* word : {"TUMBLEWICK_ASSETS", "TUMBLEWICK_RENDERER", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "--version", "Exit status:", "check-missions",
                             "simulate", "events", "notifications", "notify-due"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// The README shows the game's help as it is, so that a reader sees every option.
TEST(HelpText, TheReadmeShowsTheGamesHelpAsItIs) {
    std::ifstream in(std::filesystem::path(TW_SOURCE_ASSETS_DIR) / ".." / "README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const std::string start = "$ tumblewick --help\n";
    const auto at = text.find(start);
    ASSERT_NE(at, std::string::npos);
    const auto end = text.find("```", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(at + start.size(), end - at - start.size()), usageText())
        << "paste the output of tumblewick --help into the README's Command line section";
}

// The game binary as a shell runs it.
class HelpBinary : public testing::Test {
protected:
    // Runs the game, or `program` instead of it, with `args`.
    int run(const std::string& args, const std::string& program = TW_TUMBLEWICK_BINARY) {
        const auto dir = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(::getpid());
        const auto outFile = dir / ("tw-help-out-" + tag);
        const auto errFile = dir / ("tw-help-err-" + tag);
        const std::string command =
            program + " " + args + " >" + outFile.string() + " 2>" + errFile.string();
        const int status = std::system(command.c_str());
        out = slurp(outFile);
        err = slurp(errFile);
        std::filesystem::remove(outFile);
        std::filesystem::remove(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string out;
    std::string err;
};

TEST_F(HelpBinary, EachCommandPrintsItsOwnHelp) {
    for (const Help& help : everyHelp()) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(help.command) + " " + flag);
            EXPECT_EQ(run(std::string(help.command) + " " + flag), 0);
            EXPECT_EQ(out, help.text);
            EXPECT_EQ(err, "");
        }
    }
    EXPECT_EQ(run("--version"), 0);
    EXPECT_TRUE(std::regex_match(out, std::regex("tumblewick [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
}

TEST_F(HelpBinary, TheBalanceCheckerPrintsItsUsage) {
    const std::string script =
        (std::filesystem::path(TW_SOURCE_ASSETS_DIR) / ".." / "scripts" / "check-balance").string();
    EXPECT_EQ(run("--help", script), 0);
    EXPECT_EQ(out.rfind("Checks the curves in levels.csv files", 0), 0u) << out;
    EXPECT_NE(out.find("scripts/check-balance [--missions FILE] DIR/levels.csv"), std::string::npos)
        << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(run("--verbose", script), 2);
    EXPECT_EQ(err,
              "check-balance: unrecognized arguments: --verbose\n"
              "try 'scripts/check-balance --help'\n");
    EXPECT_EQ(run("", script), 2);
    EXPECT_EQ(err,
              "check-balance: needs one or more levels.csv files\n"
              "try 'scripts/check-balance --help'\n");
    EXPECT_EQ(run("/nonexistent/levels.csv", script), 2);
    EXPECT_NE(err.find("cannot read the curve: no such file or directory"), std::string::npos)
        << err;
}

TEST_F(HelpBinary, AWrongCallSaysWhatIsWrongAndPointsToItsCommandsHelp) {
    const std::pair<std::string, std::string> calls[] = {
        {"--level=5",
         "tumblewick: unknown option '--level=5'; write the value after a space: "
         "'--level 5'\ntry 'tumblewick --help'\n"},
        {"--headless=1", "tumblewick: unknown option '--headless=1'\ntry 'tumblewick --help'\n"},
        {"--skill 0.5",
         "tumblewick: --skill is the bot's: it needs --bot\n"
         "try 'tumblewick --help'\n"},
        {"events --since",
         "tumblewick: events: --since needs a value\n"
         "try 'tumblewick events --help'\n"},
        {"notify-due --wait=5",
         "tumblewick: notify-due: unknown option '--wait=5'; write the "
         "value after a space: '--wait 5'\n"
         "try 'tumblewick notify-due --help'\n"},
        {"simulate --runs=3",
         "tumblewick: simulate: unknown option '--runs=3'; write the value "
         "after a space: '--runs 3'\ntry 'tumblewick simulate --help'\n"},
        {"check-missions",
         "tumblewick: check-missions: needs one catalogue file\n"
         "try 'tumblewick check-missions --help'\n"}};
    for (const auto& [args, says] : calls) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(err, says);
        EXPECT_EQ(out, "");
    }
}

}  // namespace
}  // namespace tw
