// `tumblewick simulate`: the same files whatever the number of threads, and a wrong call
// refused with its reason before anything is played or written.
#include "app/SimulateCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenes/GameScene.h"

namespace tw {
namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimulateCommand : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tw-simulate-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int simulate(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        args.insert(args.begin(), {"--missions", kSourceMissionCatalogue});
        return runSimulate(args, out_, err_, false);
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SimulateCommand, WritesTheSameFilesOnOneThreadAndOnFour) {
    const std::vector<std::string> common{"--levels", "1-2", "--runs",  "3",
                                          "--seed",   "11",  "--limit", "30"};
    auto run = [&](const std::string& jobs, const std::filesystem::path& out) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--jobs", jobs, "--out", out.string()});
        EXPECT_EQ(simulate(args), 0) << err_.str();
        EXPECT_NE(out_.str().find("runs/s per core"), std::string::npos) << out_.str();
        return std::pair{slurp(out / "levels.csv"), slurp(out / "levels.svg")};
    };
    const auto one = run("1", dir_ / "one");
    const auto four = run("4", dir_ / "four");
    EXPECT_EQ(one.first, four.first);
    EXPECT_EQ(one.second, four.second);

    std::istringstream csv(one.first);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(
        line,
        "player,level,kind,runs,wins,win_rate,bounces_mean,bounces_sd,seconds_mean,"
        "seconds_sd,top_loss,bounces_median,lost_water,lost_owl,lost_caught,lost_time,lost_limit,"
        "unavoidable");
    for (const char* level : {"casual,1,Collect Berries,3,", "casual,2,Collect Berries,3,"}) {
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_EQ(line.rfind(level, 0), 0u) << line;
    }
    EXPECT_FALSE(std::getline(csv, line)) << "one line per level";
    EXPECT_EQ(one.second.rfind("<svg", 0), 0u);
    EXPECT_NE(one.second.find("Win rate"), std::string::npos);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) {
        out.push_back(f);
    }
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

// Each player plays every level; every loss has its cause counted, the kinds' shares add up,
// and with --fairness every level says how many of its falls had no way out.
TEST_F(SimulateCommand, CountsTheCausesOfLossPerPlayerAndKindAndTheUnavoidableFalls) {
    ASSERT_EQ(simulate({"--levels", "4-5", "--runs", "6", "--player", "new,skilled", "--seed", "3",
                        "--jobs", "2", "--fairness", "--out", dir_.string()}),
              0)
        << err_.str();
    EXPECT_NE(out_.str().find("falls looked at"), std::string::npos) << out_.str();
    std::istringstream levels(slurp(dir_ / "levels.csv"));
    std::string line;
    std::getline(levels, line);
    const std::vector<std::string> head = fields(line);
    std::vector<std::string> seen;
    int lostByNew = 0;
    while (std::getline(levels, line)) {
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), head.size()) << line;
        seen.push_back(f[0] + " " + f[1]);
        const int lost = std::stoi(f[3]) - std::stoi(f[4]);
        int byCause = 0;
        for (std::size_t c = 12; c <= 16; ++c) {
            byCause += std::stoi(f[c]);
        }
        EXPECT_EQ(byCause, lost) << line;
        ASSERT_FALSE(f[17].empty()) << "--fairness fills the unavoidable column: " << line;
        EXPECT_LE(std::stoi(f[17]), lost - std::stoi(f[15]) - std::stoi(f[16])) << line;
        lostByNew += f[0] == "new" ? lost : 0;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"new 4", "new 5", "skilled 4", "skilled 5"}));
    EXPECT_GT(lostByNew, 0) << "nothing to count";

    std::istringstream kinds(slurp(dir_ / "kinds.csv"));
    std::getline(kinds, line);
    EXPECT_EQ(line,
              "player,kind,levels,runs,wins,losses,share_water,share_owl,share_caught,share_time,"
              "share_limit");
    int rows = 0;
    while (std::getline(kinds, line)) {
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), 11u) << line;
        ++rows;
        EXPECT_EQ(std::stoi(f[3]), 6) << "one level of each kind: " << line;
        if (std::stoi(f[5]) > 0) {
            double shares = 0;
            for (std::size_t c = 6; c <= 10; ++c) {
                shares += std::stod(f[c]);
            }
            EXPECT_NEAR(shares, 1.0, 0.01) << line;
        }
    }
    EXPECT_EQ(rows, 4) << "two players, two kinds";
    EXPECT_NE(slurp(dir_ / "levels.svg").find("Unavoidable losses"), std::string::npos);
}

struct BadSimulate {
    std::vector<std::string> args;
    std::string mentions;
};

class SimulateErrors : public SimulateCommand, public testing::WithParamInterface<BadSimulate> {};

TEST_P(SimulateErrors, AreRefusedWithTheReasonAndNothingIsWritten) {
    std::vector<std::string> args = GetParam().args;
    if (std::find(args.begin(), args.end(), "--out") == args.end() &&
        GetParam().mentions.find("--out") == std::string::npos) {
        args.insert(args.begin(), {"--out", dir_.string()});
    }
    EXPECT_EQ(simulate(args), 2);
    EXPECT_NE(err_.str().find(GetParam().mentions), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("\ntry 'tumblewick simulate --help'\n"), std::string::npos);
    EXPECT_EQ(err_.str().find("Usage:"), std::string::npos) << "the message, not the help";
    EXPECT_FALSE(std::filesystem::exists(dir_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulateErrors,
    testing::Values(BadSimulate{{"--levels", "0-5"}, "--levels takes a level or a range"},
                    BadSimulate{{"--levels", "5-3"}, "not '5-3'"},
                    BadSimulate{{"--levels", "1-101"}, "not '1-101'"},
                    BadSimulate{{"--levels", "1-"}, "not '1-'"},
                    BadSimulate{{"--runs", "0"}, "--runs takes a number of runs"},
                    BadSimulate{{"--runs", "2.5"}, "not '2.5'"},
                    BadSimulate{{"--skill", "1.5"}, "--skill takes a skill from 0 to 1"},
                    BadSimulate{{"--skill", "-0.1"}, "not '-0.1'"},
                    BadSimulate{{"--player", "expert"}, "--player takes players from new, casual"},
                    BadSimulate{{"--player", "new,new"}, "each once"},
                    BadSimulate{{"--player", "casual,"}, "not 'casual,'"},
                    BadSimulate{{"--player", "new", "--skill", "0.5"}, "give one"},
                    BadSimulate{{"--jobs", "0"}, "--jobs takes a number of threads"},
                    BadSimulate{{"--seed", "x"}, "--seed takes a whole number"},
                    BadSimulate{{"--limit", "0"}, "--limit takes a number of seconds"},
                    BadSimulate{{"--runs", "3", "--runs", "3"}, "--runs given twice"},
                    BadSimulate{{"--fast", "1"}, "unknown option '--fast'"},
                    BadSimulate{{"--runs"}, "--runs needs a value"},
                    BadSimulate{{"--levels", "1"}, "--out DIR is needed"},
                    BadSimulate{{"--out", "--runs"}, "--out needs a path"}));

}  // namespace
}  // namespace tw
