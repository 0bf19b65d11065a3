// The commands for testers and support, run as a player's shell runs them: a headless game
// on a data folder, then `events`, `notifications` and `notify-due` on the same folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace tw {
namespace {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class ServiceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw_commands_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // No display and a session bus that is not there: no notification service can answer.
    Result run(const std::string& args) {
        const auto out = dir_ / "out.txt";
        const auto err = dir_ / "err.txt";
        const std::string command =
            "env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string() +
            " " + TW_TUMBLEWICK_BINARY + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(command.c_str());
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    static std::string slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string data() const { return " --data-dir " + dir_.string(); }

    std::filesystem::path dir_;
};

std::vector<nlohmann::ordered_json> jsonLines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

TEST_F(ServiceCommands, APlayedRunIsListedThenTheMenuOpenedFromANotificationReportsIt) {
    ASSERT_EQ(run("--headless --seconds 1 --level 5 --seed 2" + data()).code, 0);

    const Result pending = run("notifications" + data());
    ASSERT_EQ(pending.code, 0) << pending.err;
    // id, fire time, channel, text; three reminders and the mission-failed one, by fire time.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(pending.out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellIn(line);
        for (std::string cell; std::getline(cellIn, cell, '\t');) {
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 4u) << pending.out;
    EXPECT_EQ(rows[0][2], "Mission_Notify_ID");
    EXPECT_EQ(rows[0][3], "Don't give up yet! Tap to try level 5 again!");
    EXPECT_EQ(rows[1][3], "Continue your streak! Tap to play now!");
    EXPECT_EQ(rows[3][2], "Notify_ID");

    // No notification service: said, a documented exit code, and nothing delivered. (A
    // headless run's clock starts on 2026-01-01, so a week ahead of it everything is due.)
    const Result due = run("notify-due --clock-offset 8d" + data());
    EXPECT_EQ(due.code, 3) << due.out << due.err;
    EXPECT_NE(due.err.find("4 notification(s) due"), std::string::npos) << due.err;
    EXPECT_NE(due.err.find("stay pending"), std::string::npos) << due.err;
    EXPECT_EQ(run("notifications" + data()).out, pending.out);

    const std::string id = rows[0][0];
    ASSERT_EQ(run("--headless --seconds 1 --opened-from-notification " + id + data()).code, 0);
    const Result events = run("events --json" + data());
    ASSERT_EQ(events.code, 0) << events.err;
    const auto lines = jsonLines(events.out);
    std::vector<std::string> names;
    for (const auto& l : lines) {
        names.push_back(l["name"].get<std::string>());
    }
    ASSERT_GE(lines.size(), 4u) << events.out;
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_5_started"), 1);
    const auto clicked = std::find(names.begin(), names.end(), "Notification_Clicked");
    ASSERT_NE(clicked, names.end()) << events.out;
    const auto& click = lines[std::size_t(clicked - names.begin())];
    EXPECT_EQ(click["parameters"]["Notification Text"],
              "Don't give up yet! Tap to try level 5 again!");
    const auto& menu = lines[std::size_t(clicked - names.begin()) + 1];
    EXPECT_EQ(menu["name"], "main_screen_load");
    std::vector<std::string> keys;
    for (const auto& [key, value] : menu["parameters"].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"date", "level", "category", "action"}));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k]["sequence"], k + 1);
    }

    // --since lists only what came after.
    const Result since = run("events --since " + std::to_string(lines.size() - 1) + data());
    EXPECT_EQ(std::count(since.out.begin(), since.out.end(), '\n'), 1) << since.out;
}

TEST(ServiceCommandLine, TakesOnlyEachCommandsOwnOptions) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {{"events", "--json", "--since", "12"}, true, ""},
        {{"events", "--since", "-1"}, false, "--since takes a sequence number"},
        {{"events", "--headless"}, false, "events: unknown option"},
        {{"notifications", "--json"}, false, "notifications: unknown option"},
        {{"notify-due", "--clock-offset", "2h", "--wait", "0"}, true, ""},
        {{"notify-due", "--clock-offset", "soon"}, false, "--clock-offset takes"},
        {{"notify-due", "--wait", "1", "--wait", "2"}, false, "--wait given twice"},
        {{"--opened-from-notification", "0"}, false, "a notification number"},
        {{"--opened-from-notification", "7", "--headless"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        std::string error;
        const auto cl = parseCommandLine(c.args, error);
        EXPECT_EQ(cl.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    const auto due = parseCommandLine({"notify-due", "--clock-offset", "3d"}, error);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->command, CommandLine::Command::NotifyDue);
    EXPECT_EQ(due->clockOffsetSeconds, 3 * 86400);
    EXPECT_EQ(parseCommandLine({"--opened-from-notification", "7"}, error)->openedFromNotification,
              7);
}

}  // namespace
}  // namespace tw
