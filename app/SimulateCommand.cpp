#include "app/SimulateCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Bot.h"
#include "app/CommandLine.h"
#include "missions/Mission_Data_Manager.h"
#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Excerpt.h"
#include "platform/JoiningThread.h"
#include "platform/PlainNumber.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "scenes/GameScene.h"

namespace tw {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kMaxLevel = 100;

constexpr const char* kUsage =
    "Usage: tumblewick simulate [--levels A-B] [--runs N] [--skill S] [--jobs J] [--seed N]\n"
    "                           [--limit S] [--missions FILE] --out DIR\n"
    "  plays each level from A to B (default 1-100) N times (default 10) headless with the\n"
    "  bot at skill S (0 to 1, default 0.7) on J threads (default: the number of cores), a\n"
    "  run ending at a win, a loss or S simulated seconds (default 300); writes\n"
    "  DIR/levels.csv and DIR/levels.svg. The same seed (default 1) gives the same files\n"
    "  whatever J is.\n";

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

bool parseLevels(const std::string& text, int& first, int& last) {
    const auto dash = text.find('-');
    const std::string a = text.substr(0, dash);
    const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
    return parsePlainWhole(a, first) && parsePlainWhole(b, last) && first >= 1 &&
           last <= kMaxLevel && first <= last;
}

// Follows a run through its trace lines: the bounces so far, how it ended.
struct RunWatch {
    int bounces = 0;
    std::string gameOver;  // the cause of the fall, once it fell
    std::optional<bool> won;

    void read(std::string_view line) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            return;
        }
        const std::string event = j.value("event", "");
        if (event == "bounce" || event == "game_over") {
            bounces = std::max(bounces, j.value("bounce", 0));
        }
        if (event == "game_over" && gameOver.empty()) {
            gameOver = j.value("what", "");
        }
        if (event == "mission" && !won) {
            won = j.value("what", "") == "won";
        }
    }
};

struct LevelSummary {
    int level = 0;
    std::string kind;
    std::vector<RunOutcome> runs;
};

struct Spread {
    double mean = 0;
    double sd = 0;
};

template <typename F>
Spread spreadOf(const std::vector<RunOutcome>& runs, F value) {
    Spread s;
    if (runs.empty()) {
        return s;
    }
    for (const RunOutcome& r : runs) {
        s.mean += value(r);
    }
    s.mean /= double(runs.size());
    for (const RunOutcome& r : runs) {
        s.sd += (value(r) - s.mean) * (value(r) - s.mean);
    }
    s.sd = std::sqrt(s.sd / double(runs.size()));
    return s;
}

int winsOf(const LevelSummary& l) {
    return int(
        std::count_if(l.runs.begin(), l.runs.end(), [](const RunOutcome& r) { return r.won; }));
}

double winRate(const LevelSummary& l) {
    return l.runs.empty() ? 0.0 : double(winsOf(l)) / double(l.runs.size());
}

// The most frequent cause of loss; on a tie the first in name order. Empty without losses.
std::string topLoss(const LevelSummary& l) {
    std::map<std::string, int> counts;
    for (const RunOutcome& r : l.runs) {
        if (!r.won) {
            ++counts[r.cause];
        }
    }
    std::string best;
    int most = 0;
    for (const auto& [cause, n] : counts) {
        if (n > most) {
            best = cause;
            most = n;
        }
    }
    return best;
}

std::string fixed(double value, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << value;
    return s.str();
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

std::string levelsCsv(const std::vector<LevelSummary>& levels) {
    std::string csv =
        "level,kind,runs,wins,win_rate,bounces_mean,bounces_sd,seconds_mean,seconds_sd,"
        "top_loss\n";
    for (const LevelSummary& l : levels) {
        const Spread bounces =
            spreadOf(l.runs, [](const RunOutcome& r) { return double(r.bounces); });
        const Spread seconds = spreadOf(l.runs, [](const RunOutcome& r) { return r.seconds; });
        csv += std::to_string(l.level) + "," + csvField(l.kind) + "," +
               std::to_string(l.runs.size()) + "," + std::to_string(winsOf(l)) + "," +
               fixed(winRate(l), 3) + "," + fixed(bounces.mean, 2) + "," + fixed(bounces.sd, 2) +
               "," + fixed(seconds.mean, 2) + "," + fixed(seconds.sd, 2) + "," + topLoss(l) + "\n";
    }
    return csv;
}

std::string xmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Two charts one above the other, sharing the level axis: the win rate as bars and the mean
// run length as a line with dots.
std::string levelsSvg(const std::vector<LevelSummary>& levels, const SimulateOptions& o) {
    constexpr double kWidth = 1000, kLeft = 70, kRight = 20, kPlotHeight = 200;
    constexpr double kTop1 = 50, kTop2 = 320, kHeight = 570;
    const double plotWidth = kWidth - kLeft - kRight;
    const double n = double(levels.size());
    const double slot = plotWidth / std::max(1.0, n);
    double longest = 10;
    for (const LevelSummary& l : levels) {
        longest =
            std::max(longest, spreadOf(l.runs, [](const RunOutcome& r) { return r.seconds; }).mean);
    }
    const double secondsTop = std::ceil(longest / 30.0) * 30.0;
    std::ostringstream s;
    auto x = [&](std::size_t i) { return kLeft + slot * (double(i) + 0.5); };
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << kWidth / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">"
      << "Bot at skill " << fixed(o.skill, 2) << ", " << o.runs << " runs per level, seed "
      << o.seed << "</text>\n";
    auto axes = [&](double top, const std::string& title, double maxValue,
                    const std::string& unit) {
        s << "<text x=\"" << kLeft << "\" y=\"" << top - 8 << "\" font-size=\"14\">"
          << xmlText(title) << "</text>\n";
        for (int t = 0; t <= 4; ++t) {
            const double y = top + kPlotHeight - kPlotHeight * t / 4.0;
            s << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kWidth - kRight
              << "\" y2=\"" << y << "\" stroke=\"#ddd\"/>\n"
              << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
              << fixed(maxValue * t / 4.0, 0) << unit << "</text>\n";
        }
        s << "<line x1=\"" << kLeft << "\" y1=\"" << top << "\" x2=\"" << kLeft << "\" y2=\""
          << top + kPlotHeight << "\" stroke=\"black\"/>\n"
          << "<line x1=\"" << kLeft << "\" y1=\"" << top + kPlotHeight << "\" x2=\""
          << kWidth - kRight << "\" y2=\"" << top + kPlotHeight << "\" stroke=\"black\"/>\n";
        const std::size_t every = levels.size() > 20 ? 10 : 1;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].level % int(every) == 0 || i == 0 || i + 1 == levels.size()) {
                s << "<text x=\"" << x(i) << "\" y=\"" << top + kPlotHeight + 16
                  << "\" text-anchor=\"middle\">" << levels[i].level << "</text>\n";
            }
        }
        s << "<text x=\"" << kLeft + plotWidth / 2 << "\" y=\"" << top + kPlotHeight + 34
          << "\" text-anchor=\"middle\">level</text>\n";
    };
    axes(kTop1, "Win rate", 100, "%");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double h = kPlotHeight * winRate(levels[i]);
        s << "<rect x=\"" << fixed(x(i) - slot * 0.4, 1) << "\" y=\""
          << fixed(kTop1 + kPlotHeight - h, 1) << "\" width=\"" << fixed(slot * 0.8, 1)
          << "\" height=\"" << fixed(h, 1) << "\" fill=\"#3b7dd8\"><title>level " << levels[i].level
          << " " << xmlText(levels[i].kind) << ": " << winsOf(levels[i]) << "/"
          << levels[i].runs.size() << " won</title></rect>\n";
    }
    axes(kTop2, "Mean run length", secondsTop, " s");
    s << "<polyline fill=\"none\" stroke=\"#d8733b\" stroke-width=\"2\" points=\"";
    std::string dots;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double mean =
            spreadOf(levels[i].runs, [](const RunOutcome& r) { return r.seconds; }).mean;
        const double y = kTop2 + kPlotHeight - kPlotHeight * mean / secondsTop;
        s << fixed(x(i), 1) << "," << fixed(y, 1) << " ";
        dots += "<circle cx=\"" + fixed(x(i), 1) + "\" cy=\"" + fixed(y, 1) +
                "\" r=\"2.5\" fill=\"#d8733b\"><title>level " + std::to_string(levels[i].level) +
                ": " + fixed(mean, 1) + " s</title></circle>\n";
    }
    s << "\"/>\n" << dots << "</svg>\n";
    return s.str();
}

bool writeFile(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::ofstream f(file, std::ios::out | std::ios::trunc | std::ios::binary);
    f << text;
    f.close();
    if (!f) {
        err << "tumblewick: simulate: cannot write " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t simulateRunSeed(std::uint64_t masterSeed, int level, int run) {
    return splitMix(splitMix(masterSeed) ^ (std::uint64_t(level) << 32U) ^ std::uint64_t(run));
}

RunOutcome simulateRun(const std::filesystem::path& catalogue, int level, double skill,
                       std::uint64_t seed, double limitSeconds) {
    std::ostringstream diag;
    SettingsStore store({}, diag);
    SilentAudioOut audio;
    Engine engine(store, audio, seed, diag);  // with a sound bank of its own
    engine.time().simulateWallClock(Time::WallClock::from_time_t(1767225600));
    RunWatch watch;
    engine.trace().watch([&watch](std::string_view line) { watch.read(line); });
    Bot bot(botSeedFor(seed), skill);
    engine.setTouchSource([&bot](Engine& e) { bot.beforeFrame(e); });
    GameSceneOptions options;
    options.missions = catalogue;
    registerGameScenes(engine, options);
    store.write(keys::kCurrentLevel, level - 1);
    store.write(keys::kMissionMode, kMissionModeOn);
    engine.loadScene(kGameSceneName);
    const long long limitFrames = std::llround(limitSeconds * 60.0);
    long long frames = 0;
    while (!watch.won && frames < limitFrames) {
        engine.frame(kFrameSeconds);
        ++frames;
    }
    RunOutcome outcome;
    outcome.won = watch.won.value_or(false);
    outcome.bounces = watch.bounces;
    outcome.seconds = double(frames) / 60.0;
    if (!outcome.won) {
        outcome.cause = !watch.won ? "limit" : !watch.gameOver.empty() ? watch.gameOver : "time";
    }
    return outcome;
}

std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    static constexpr const char* kKnown[] = {"--levels", "--runs",  "--skill",    "--jobs",
                                             "--seed",   "--limit", "--missions", "--out"};
    SimulateOptions o;
    o.jobs = std::max(1U, std::thread::hardware_concurrency());
    o.missions = shippedMissionCatalogue();
    std::set<std::string> given;
    bool haveOut = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (std::find(std::begin(kKnown), std::end(kKnown), option) == std::end(kKnown)) {
            error = "unknown option " + quotedExcerpt(option);
            return std::nullopt;
        }
        if (!given.insert(option).second) {
            error = option + " given twice";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        auto wrong = [&](const std::string& takes) {
            error = option + " takes " + takes + ", not " + quotedExcerpt(v);
            return std::nullopt;
        };
        if (option == "--levels") {
            if (!parseLevels(v, o.firstLevel, o.lastLevel)) {
                return wrong("a level or a range of levels from 1 to 100 like 1-100 or 7");
            }
        } else if (option == "--runs") {
            if (!parsePlainWhole(v, o.runs) || o.runs < 1 || o.runs > 100000) {
                return wrong("a number of runs from 1 to 100000");
            }
        } else if (option == "--skill") {
            if (!parsePlainDecimal(v, false, o.skill) || o.skill > 1.0) {
                return wrong("a skill from 0 to 1 like 0.7");
            }
        } else if (option == "--jobs") {
            if (!parsePlainWhole(v, o.jobs) || o.jobs < 1 || o.jobs > 1024) {
                return wrong("a number of threads from 1 to 1024");
            }
        } else if (option == "--seed") {
            if (!parsePlainWhole(v, o.seed)) {
                return wrong("a whole number from 0 to " +
                             std::to_string(std::numeric_limits<std::uint64_t>::max()));
            }
        } else if (option == "--limit") {
            if (!parsePlainDecimal(v, false, o.limitSeconds) || o.limitSeconds < 1 ||
                o.limitSeconds > 3600) {
                return wrong("a number of seconds from 1 to 3600");
            }
        } else {
            if (v.empty() || v.starts_with("--")) {
                error = option + " needs a path, not " + quotedExcerpt(v);
                return std::nullopt;
            }
            (option == "--out" ? o.out : o.missions) = v;
            haveOut = haveOut || option == "--out";
        }
    }
    if (!haveOut) {
        error = "--out DIR is needed: the folder for levels.csv and levels.svg";
        return std::nullopt;
    }
    return o;
}

int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                bool terminal) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    std::string error;
    const auto options = parseSimulateOptions(args, error);
    if (!options) {
        err << "tumblewick: simulate: " << error << "\n" << kUsage;
        return 2;
    }
    const SimulateOptions& o = *options;
    std::string text;
    mission_data_info catalogue;
    if (!readMissionCatalogue(o.missions, text, catalogue, error)) {
        err << "tumblewick: simulate: the mission catalogue " << o.missions << " " << error << "\n";
        return 2;
    }
    if (catalogue.mission_data_info_array.size() < std::size_t(o.lastLevel)) {
        err << "tumblewick: simulate: --levels " << o.firstLevel << "-" << o.lastLevel
            << ": the mission catalogue " << o.missions << " has "
            << catalogue.mission_data_info_array.size() << " missions\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    if (!std::filesystem::is_directory(o.out, ec)) {
        err << "tumblewick: simulate: cannot make the folder " << o.out << "\n";
        return 2;
    }

    std::vector<LevelSummary> levels;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        levels.push_back({level,
                          catalogue.mission_data_info_array[std::size_t(level - 1)].mission_name,
                          std::vector<RunOutcome>(std::size_t(o.runs))});
    }
    const std::size_t total = levels.size() * std::size_t(o.runs);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex failureLock;
    std::string failure;
    const auto started = std::chrono::steady_clock::now();
    {
        std::vector<JoiningThread> workers;
        const unsigned jobs = unsigned(std::min<std::size_t>(o.jobs, total));
        for (unsigned w = 0; w < jobs; ++w) {
            workers.emplace_back([&] {
                for (std::size_t job; (job = next.fetch_add(1)) < total;) {
                    LevelSummary& l = levels[job / std::size_t(o.runs)];
                    const int run = int(job % std::size_t(o.runs));
                    try {
                        l.runs[std::size_t(run)] =
                            simulateRun(o.missions, l.level, o.skill,
                                        simulateRunSeed(o.seed, l.level, run), o.limitSeconds);
                    } catch (const std::exception& e) {
                        const std::lock_guard lock(failureLock);
                        if (failure.empty()) {
                            failure = "level " + std::to_string(l.level) + " run " +
                                      std::to_string(run) + ": " + e.what();
                        }
                    }
                    ++finished;
                }
            });
        }
        while (terminal && finished < total) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            out << "\rsimulate: " << finished << "/" << total << " runs" << std::flush;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (terminal) {
        out << "\r";
    }
    if (!failure.empty()) {
        err << "tumblewick: simulate: " << failure << "\n";
        return 1;
    }
    if (!writeFile(o.out / "levels.csv", levelsCsv(levels), err) ||
        !writeFile(o.out / "levels.svg", levelsSvg(levels, o), err)) {
        return 2;
    }
    const unsigned cores =
        std::min<unsigned>(o.jobs, std::max(1U, std::thread::hardware_concurrency()));
    const double perSecond = double(total) / std::max(wall, 1e-9);
    out << "simulate: " << total << " runs of " << levels.size() << " levels in " << fixed(wall, 1)
        << " s on " << o.jobs << (o.jobs == 1 ? " thread: " : " threads: ") << fixed(perSecond, 1)
        << " runs/s, " << fixed(perSecond / double(cores), 2) << " runs/s per core; wrote "
        << (o.out / "levels.csv").string() << " and " << (o.out / "levels.svg").string() << "\n";
    return 0;
}

}  // namespace tw
