#include "app/SimulateCommand.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "app/App.h"
#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/FairnessCheck.h"
#include "app/OptionTable.h"
#include "app/SimulatedRun.h"
#include "missions/Mission_Data_Manager.h"
#include "platform/Engine.h"
#include "platform/Excerpt.h"
#include "platform/FileReason.h"
#include "platform/JoiningThread.h"
#include "platform/PlainNumber.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
#include "scenes/GameScene.h"
#include "shared/Levels.h"

namespace tw {

namespace {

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
           last <= kMissionCount && first <= last;
}

// The options, taking their values into `o` and `out`. A new option is one more row here.
OptionTable simulateOptions(SimulateOptions& o, std::optional<std::filesystem::path>& out,
                            std::optional<double>& skill, bool& playerGiven) {
    OptionTable t;
    t.value(
         "--levels", "A-B",
         [&o](const std::string& v) {
             return parseLevels(v, o.firstLevel, o.lastLevel)
                        ? std::string()
                        : takes("a level or a range of levels from 1 to 100 like 1-100 or 7", v);
         },
         "play the levels from A to B (default 1-100), or level A alone")
        .value("--runs", "N",
               wholeInto<int>(o.runs, "a number of runs from 1 to 100000", 1, 100000),
               "play each level N times (default 10)")
        .value(
            "--player", "P,...",
            [&o, &playerGiven](const std::string& v) {
                playerGiven = true;
                o.players.clear();
                for (std::size_t from = 0;;) {
                    const std::size_t comma = v.find(',', from);
                    const std::string name = v.substr(from, comma - from);
                    const PlayerProfile* p = findPlayerProfile(name);
                    if (p == nullptr ||
                        std::any_of(o.players.begin(), o.players.end(),
                                    [&](const auto& q) { return q.name == name; })) {
                        return takes("players from " + playerProfileNames() +
                                         ", each once, like new,casual,skilled",
                                     v);
                    }
                    o.players.push_back(*p);
                    if (comma == std::string::npos) {
                        return std::string();
                    }
                    from = comma + 1;
                }
            },
            "the bot plays as each player P: new, casual (the default) or skilled")
        .value("--skill", "S", skillInto(skill),
               "or at skill S instead: 0 is new, 0.5 casual, 1 skilled")
        .value("--jobs", "J",
               wholeInto<unsigned>(o.jobs, "a number of threads from 1 to 1024", 1, 1024),
               "play on J threads (default: the number of cores)")
        .value("--seed", "N", seedInto(o.seed),
               "the seed every run's own seed comes from (default 1): the same seed gives the "
               "same files whatever J is")
        .value("--limit", "S",
               decimalInto(o.limitSeconds, "a number of seconds from 1 to 3600", 1, 3600),
               "end a run that is neither won nor lost after S simulated seconds (default 300)")
        .value("--missions", "FILE", pathInto(o.missions),
               "play the missions of FILE instead of the shipped catalogue")
        .flag("--fairness", o.fairness,
              "play every fall again from a reaction time before it and count those with no "
              "way out")
        .value("--out", "DIR", pathInto(out),
               "write DIR/levels.csv, DIR/kinds.csv and DIR/levels.svg (needed)")
        .flag("--help", o.help, "show this text (also -h)");
    return t;
}

struct LevelSummary {
    std::string player;
    int level = 0;
    std::string kind;
    std::vector<RunOutcome> runs;
};

// The causes of a loss, in the order of the files' columns.
constexpr const char* kCauses[] = {"water", "owl", "caught", "time", "limit"};

int lossesBy(const std::vector<RunOutcome>& runs, std::string_view cause) {
    return int(std::count_if(runs.begin(), runs.end(),
                             [&](const RunOutcome& r) { return !r.won && r.cause == cause; }));
}

// Losses the fairness check found no way out of; -1 when it did not look.
int unavoidableOf(const std::vector<RunOutcome>& runs) {
    int n = 0;
    bool checked = false;
    for (const RunOutcome& r : runs) {
        checked = checked || r.unavoidable.has_value();
        n += r.unavoidable.value_or(false) ? 1 : 0;
    }
    return checked ? n : -1;
}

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

double medianBounces(const std::vector<RunOutcome>& runs) {
    if (runs.empty()) {
        return 0;
    }
    std::vector<int> b;
    for (const RunOutcome& r : runs) {
        b.push_back(r.bounces);
    }
    std::sort(b.begin(), b.end());
    const std::size_t n = b.size();
    return n % 2 == 1 ? b[n / 2] : (b[n / 2 - 1] + b[n / 2]) / 2.0;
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
        "player,level,kind,runs,wins,win_rate,bounces_mean,bounces_sd,seconds_mean,seconds_sd,"
        "top_loss,bounces_median";
    for (const char* cause : kCauses) {
        csv += std::string(",lost_") + cause;
    }
    csv += ",unavoidable\n";
    for (const LevelSummary& l : levels) {
        const Spread bounces =
            spreadOf(l.runs, [](const RunOutcome& r) { return double(r.bounces); });
        const Spread seconds = spreadOf(l.runs, [](const RunOutcome& r) { return r.seconds; });
        csv += csvField(l.player) + "," + std::to_string(l.level) + "," + csvField(l.kind) + "," +
               std::to_string(l.runs.size()) + "," + std::to_string(winsOf(l)) + "," +
               fixed(winRate(l), 3) + "," + fixed(bounces.mean, 2) + "," + fixed(bounces.sd, 2) +
               "," + fixed(seconds.mean, 2) + "," + fixed(seconds.sd, 2) + "," + topLoss(l) + "," +
               fixed(medianBounces(l.runs), 1);
        for (const char* cause : kCauses) {
            csv += "," + std::to_string(lossesBy(l.runs, cause));
        }
        const int unavoidable = unavoidableOf(l.runs);
        csv += "," + (unavoidable < 0 ? std::string() : std::to_string(unavoidable)) + "\n";
    }
    return csv;
}

// Per player and mission kind: how its losses divide between the causes.
struct KindSummary {
    std::string player;
    std::string kind;
    int levels = 0;
    std::vector<RunOutcome> runs;
};

std::vector<KindSummary> byKind(const std::vector<LevelSummary>& levels) {
    std::vector<KindSummary> kinds;
    for (const LevelSummary& l : levels) {
        auto k = std::find_if(kinds.begin(), kinds.end(), [&](const KindSummary& s) {
            return s.player == l.player && s.kind == l.kind;
        });
        if (k == kinds.end()) {
            kinds.push_back({l.player, l.kind, 0, {}});
            k = kinds.end() - 1;
        }
        ++k->levels;
        k->runs.insert(k->runs.end(), l.runs.begin(), l.runs.end());
    }
    return kinds;
}

std::string kindsCsv(const std::vector<LevelSummary>& levels) {
    std::string csv = "player,kind,levels,runs,wins,losses";
    for (const char* cause : kCauses) {
        csv += std::string(",share_") + cause;
    }
    csv += "\n";
    for (const KindSummary& k : byKind(levels)) {
        const int wins = int(
            std::count_if(k.runs.begin(), k.runs.end(), [](const RunOutcome& r) { return r.won; }));
        const int losses = int(k.runs.size()) - wins;
        csv += csvField(k.player) + "," + csvField(k.kind) + "," + std::to_string(k.levels) + "," +
               std::to_string(k.runs.size()) + "," + std::to_string(wins) + "," +
               std::to_string(losses);
        for (const char* cause : kCauses) {
            csv += "," + fixed(losses == 0 ? 0.0 : double(lossesBy(k.runs, cause)) / losses, 3);
        }
        csv += "\n";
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

// Charts one above the other, sharing the level axis: each player's win rate and mean run
// length as lines with dots, then how each kind's losses divide between the causes, and the
// losses the fairness check found no way out of, when it looked.
std::string levelsSvg(const std::vector<LevelSummary>& levels, const SimulateOptions& o) {
    static constexpr const char* kPlayerColours[] = {"#d8733b", "#3b7dd8", "#2e9e5b", "#8e44ad"};
    static constexpr const char* kCauseColours[] = {"#3b7dd8", "#8e44ad", "#999", "#e0a030",
                                                    "#555"};
    constexpr double kWidth = 1000, kLeft = 70, kRight = 20, kPlotHeight = 200, kGap = 270;
    const double plotWidth = kWidth - kLeft - kRight;
    std::vector<int> numbers;  // the levels on the axis, once each
    for (const LevelSummary& l : levels) {
        if (std::find(numbers.begin(), numbers.end(), l.level) == numbers.end()) {
            numbers.push_back(l.level);
        }
    }
    const std::vector<KindSummary> kinds = byKind(levels);
    const bool fairness = std::any_of(levels.begin(), levels.end(), [](const LevelSummary& l) {
        return unavoidableOf(l.runs) >= 0;
    });
    const double kindsTop = 50 + 2 * kGap;
    const double kindRow = 16;
    const double fairTop = kindsTop + 40 + kindRow * double(kinds.size()) + 40;
    const double height = fairness ? fairTop + kPlotHeight + 60 : fairTop;
    const double slot = plotWidth / std::max(1.0, double(numbers.size()));
    auto x = [&](int level) {
        const auto at = std::find(numbers.begin(), numbers.end(), level) - numbers.begin();
        return kLeft + slot * (double(at) + 0.5);
    };
    double longest = 10;
    for (const LevelSummary& l : levels) {
        longest =
            std::max(longest, spreadOf(l.runs, [](const RunOutcome& r) { return r.seconds; }).mean);
    }
    const double secondsTop = std::ceil(longest / 30.0) * 30.0;
    std::string names;
    for (const PlayerProfile& p : o.players) {
        names += (names.empty() ? "" : ", ") + p.name;
    }
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << kWidth << " " << height
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << kWidth / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">"
      << "Bot as " << xmlText(names) << ", " << o.runs << " runs per level, seed " << o.seed
      << "</text>\n";
    auto axes = [&](double top, const std::string& title, double maxValue,
                    const std::string& unit) {
        s << "<text x=\"" << kLeft << "\" y=\"" << top - 8 << "\" font-size=\"14\">"
          << xmlText(title) << "</text>\n";
        for (int t = 0; t <= 4; ++t) {
            const double y = top + kPlotHeight - kPlotHeight * t / 4.0;
            s << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kWidth - kRight
              << "\" y2=\"" << y << "\" stroke=\"#ddd\"/>\n"
              << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
              << fixed(maxValue * t / 4.0, maxValue < 4 ? 1 : 0) << unit << "</text>\n";
        }
        s << "<line x1=\"" << kLeft << "\" y1=\"" << top << "\" x2=\"" << kLeft << "\" y2=\""
          << top + kPlotHeight << "\" stroke=\"black\"/>\n"
          << "<line x1=\"" << kLeft << "\" y1=\"" << top + kPlotHeight << "\" x2=\""
          << kWidth - kRight << "\" y2=\"" << top + kPlotHeight << "\" stroke=\"black\"/>\n";
        const int every = numbers.size() > 20 ? 10 : 1;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] % every == 0 || i == 0 || i + 1 == numbers.size()) {
                s << "<text x=\"" << x(numbers[i]) << "\" y=\"" << top + kPlotHeight + 16
                  << "\" text-anchor=\"middle\">" << numbers[i] << "</text>\n";
            }
        }
        s << "<text x=\"" << kLeft + plotWidth / 2 << "\" y=\"" << top + kPlotHeight + 34
          << "\" text-anchor=\"middle\">level</text>\n";
    };
    // One line per player through its levels' values, with a legend at the top right.
    auto lines = [&](double top, double maxValue, auto value, const std::string& unit) {
        for (std::size_t p = 0; p < o.players.size(); ++p) {
            const char* colour = kPlayerColours[p % std::size(kPlayerColours)];
            std::string points;
            std::string dots;
            for (const LevelSummary& l : levels) {
                if (l.player != o.players[p].name) {
                    continue;
                }
                const double v = value(l);
                const double y = top + kPlotHeight - kPlotHeight * std::min(v, maxValue) / maxValue;
                points += fixed(x(l.level), 1) + "," + fixed(y, 1) + " ";
                dots += "<circle cx=\"" + fixed(x(l.level), 1) + "\" cy=\"" + fixed(y, 1) +
                        "\" r=\"2.5\" fill=\"" + colour + "\"><title>" + xmlText(l.player) +
                        ", level " + std::to_string(l.level) + " " + xmlText(l.kind) + ": " +
                        fixed(v, 1) + unit + "</title></circle>\n";
            }
            s << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\""
              << points << "\"/>\n"
              << dots << "<text x=\"" << kWidth - kRight - 4 << "\" y=\"" << top + 14 + 16 * p
              << "\" text-anchor=\"end\" fill=\"" << colour << "\">" << xmlText(o.players[p].name)
              << "</text>\n";
        }
    };
    axes(50, "Win rate", 100, "%");
    lines(
        50, 100.0, [](const LevelSummary& l) { return 100.0 * winRate(l); }, "%");
    axes(50 + kGap, "Mean run length", secondsTop, " s");
    lines(
        50 + kGap, secondsTop,
        [](const LevelSummary& l) {
            return spreadOf(l.runs, [](const RunOutcome& r) { return r.seconds; }).mean;
        },
        " s");

    // Losses by cause, one stacked bar per player and kind.
    s << "<text x=\"" << kLeft << "\" y=\"" << kindsTop - 8
      << "\" font-size=\"14\">Losses by cause, per mission kind</text>\n";
    double legendX = kLeft + 300;
    for (std::size_t c = 0; c < std::size(kCauses); ++c) {
        s << "<rect x=\"" << legendX << "\" y=\"" << kindsTop - 19
          << "\" width=\"10\" height=\"10\" "
          << "fill=\"" << kCauseColours[c] << "\"/><text x=\"" << legendX + 14 << "\" y=\""
          << kindsTop - 10 << "\">" << kCauses[c] << "</text>\n";
        legendX += 70;
    }
    constexpr double kBarLeft = 330;
    const double barWidth = kWidth - kRight - kBarLeft;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const double y = kindsTop + 4 + kindRow * double(k);
        const int losses = int(std::count_if(kinds[k].runs.begin(), kinds[k].runs.end(),
                                             [](const RunOutcome& r) { return !r.won; }));
        s << "<text x=\"" << kBarLeft - 6 << "\" y=\"" << y + 11 << "\" text-anchor=\"end\">"
          << xmlText(kinds[k].player + ": " + kinds[k].kind) << " (" << losses << ")</text>\n";
        double at = kBarLeft;
        for (std::size_t c = 0; c < std::size(kCauses); ++c) {
            const int n = lossesBy(kinds[k].runs, kCauses[c]);
            const double w = losses == 0 ? 0.0 : barWidth * double(n) / double(losses);
            if (n > 0) {
                s << "<rect x=\"" << fixed(at, 1) << "\" y=\"" << y << "\" width=\"" << fixed(w, 1)
                  << "\" height=\"" << kindRow - 3 << "\" fill=\"" << kCauseColours[c]
                  << "\"><title>" << kCauses[c] << ": " << n << " of " << losses
                  << "</title></rect>\n";
            }
            at += w;
        }
    }
    if (fairness) {
        int most = 1;
        for (const LevelSummary& l : levels) {
            most = std::max(most, unavoidableOf(l.runs));
        }
        axes(fairTop, "Unavoidable losses (no escape from a reaction time before)", double(most),
             "");
        lines(
            fairTop, double(most),
            [](const LevelSummary& l) { return double(std::max(0, unavoidableOf(l.runs))); }, "");
    }
    s << "</svg>\n";
    return s.str();
}

bool writeFile(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::string why;
    if (!writeWholeFile(file, text, why)) {
        err << "tumblewick: simulate: cannot write " << file << ": " << why << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t simulateRunSeed(std::uint64_t masterSeed, int level, int run) {
    return splitMix(splitMix(masterSeed) ^ (std::uint64_t(level) << 32U) ^ std::uint64_t(run));
}

RunOutcome simulateRun(const std::filesystem::path& catalogue, int level,
                       const PlayerProfile& player, std::uint64_t seed, double limitSeconds,
                       RunRecord* record) {
    GameSceneOptions options;
    options.missions = catalogue;
    return simulateRun(options, level, player, seed, limitSeconds, record);
}

RunOutcome simulateRun(const GameSceneOptions& options, int level, const PlayerProfile& player,
                       std::uint64_t seed, double limitSeconds, RunRecord* record) {
    SimulatedRun run(options, level, seed);
    Bot bot(botSeedFor(seed), player);
    run.engine().setTouchSource([&bot, &run, record](Engine& e) {
        for (const BotTouch& t : bot.beforeFrame(e)) {
            if (record != nullptr) {
                record->touches.push_back({run.frames(), t.down, t.at});
            }
        }
    });
    const long long limitFrames = std::llround(limitSeconds * 60.0);
    while (!run.over() && run.frames() < limitFrames) {
        run.frame();
    }
    const RunWatch& watch = run.watch();
    RunOutcome outcome;
    outcome.won = watch.won.value_or(false);
    outcome.bounces = watch.bounces();
    outcome.seconds = double(run.frames()) / 60.0;
    if (!outcome.won) {
        outcome.cause = !watch.won ? "limit" : !watch.gameOver.empty() ? watch.gameOver : "time";
    }
    if (record != nullptr) {
        record->bounceFrames = watch.bounceFrames;
        record->lossFrame = watch.gameOver.empty() ? -1 : watch.gameOverFrame;
    }
    return outcome;
}

std::string simulateHelp() {
    SimulateOptions o;
    std::optional<std::filesystem::path> out;
    std::optional<double> skill;
    bool playerGiven = false;
    return "Usage: tumblewick simulate [--levels A-B] [--runs N] [--player P,...|--skill S]\n"
           "                           [--jobs J] [--seed N] [--limit S] [--missions FILE]\n"
           "                           [--fairness] --out DIR\n"
           "  plays each level many times headless with the bot, each run ending at a win, a\n"
           "  loss or the limit, and writes CSVs and a chart of how the levels went\n" +
           simulateOptions(o, out, skill, playerGiven).help() +
           "Exit status: 0 done, 1 a run failed, 2 a wrong call or a catalogue or folder it\n"
           "cannot use.\n";
}

std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
    SimulateOptions o;
    o.jobs = std::max(1U, std::thread::hardware_concurrency());
    o.missions = shippedMissionCatalogue();
    std::optional<std::filesystem::path> out;
    std::optional<double> skill;
    bool playerGiven = false;
    if (!simulateOptions(o, out, skill, playerGiven).parse(args, error)) {
        return std::nullopt;
    }
    if (o.help) {
        return o;
    }
    if (!out) {
        error = "--out DIR is needed: the folder for levels.csv and levels.svg";
        return std::nullopt;
    }
    o.out = *out;
    if (skill && playerGiven) {
        error = "--skill and --player both say how the bot plays: give one";
        return std::nullopt;
    }
    if (skill) {
        o.players = {profileForSkill(*skill)};
    }
    if (o.players.empty()) {
        o.players = {casualPlayer()};
    }
    return o;
}

int runSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                bool terminal) {
    std::string error;
    const auto options = parseSimulateOptions(args, error);
    if (!options) {
        err << usageError("simulate", error);
        return 2;
    }
    if (options->help) {
        out << simulateHelp();
        return 0;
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
    if (std::error_code isFolder; !std::filesystem::is_directory(o.out, isFolder)) {
        err << "tumblewick: simulate: cannot make the folder " << o.out << ": "
            << (std::filesystem::exists(o.out, isFolder) ? std::string("a file is in the way")
                                                         : fileReason(ec ? ec.value() : EIO, true))
            << "\n";
        return 2;
    }

    std::vector<LevelSummary> levels;
    std::vector<const PlayerProfile*> playerOf;
    for (const PlayerProfile& player : o.players) {
        for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
            levels.push_back(
                {player.name, level,
                 catalogue.mission_data_info_array[std::size_t(level - 1)].mission_name,
                 std::vector<RunOutcome>(std::size_t(o.runs))});
            playerOf.push_back(&player);
        }
    }
    const std::size_t total = levels.size() * std::size_t(o.runs);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex failureLock;
    std::string failure;
    std::vector<RunRecord> records(o.fairness ? total : 0);
    const auto started = std::chrono::steady_clock::now();
    {
        std::vector<JoiningThread> workers;
        const unsigned jobs = unsigned(std::min<std::size_t>(o.jobs, total));
        for (unsigned w = 0; w < jobs; ++w) {
            workers.emplace_back([&] {
                for (std::size_t job; (job = next.fetch_add(1)) < total;) {
                    LevelSummary& l = levels[job / std::size_t(o.runs)];
                    const PlayerProfile& player = *playerOf[job / std::size_t(o.runs)];
                    const int run = int(job % std::size_t(o.runs));
                    try {
                        l.runs[std::size_t(run)] = simulateRun(
                            o.missions, l.level, player, simulateRunSeed(o.seed, l.level, run),
                            o.limitSeconds, o.fairness ? &records[job] : nullptr);
                    } catch (const std::exception& e) {
                        const std::lock_guard lock(failureLock);
                        if (failure.empty()) {
                            failure = l.player + ", level " + std::to_string(l.level) + " run " +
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
    if (terminal) {
        out << "\r";
    }
    if (!failure.empty()) {
        err << "tumblewick: simulate: " << failure << "\n";
        return 1;
    }
    std::size_t falls = 0;
    if (o.fairness) {
        // Every fall, played again from a reaction time before it with every way out tried.
        GameSceneOptions scene;
        scene.missions = o.missions;
        std::vector<FallToCheck> toCheck;
        std::vector<RunOutcome*> outcomes;
        for (std::size_t job = 0; job < total; ++job) {
            LevelSummary& l = levels[job / std::size_t(o.runs)];
            RunOutcome& r = l.runs[job % std::size_t(o.runs)];
            if (records[job].lossFrame >= 0 && !r.won) {
                const int run = int(job % std::size_t(o.runs));
                toCheck.push_back({&scene, l.level, simulateRunSeed(o.seed, l.level, run),
                                   &records[job],
                                   escapeTimingOf(*playerOf[job / std::size_t(o.runs)])});
                outcomes.push_back(&r);
            }
        }
        if (terminal) {
            out << "simulate: looking for a way out of " << toCheck.size() << " falls"
                << std::flush;
        }
        const std::vector<std::optional<bool>> verdicts = checkFalls(toCheck, o.jobs);
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            if (!verdicts[i]) {
                err << "tumblewick: simulate: --fairness needs fork(), which this platform "
                       "does not have\n";
                return 2;
            }
            outcomes[i]->unavoidable = *verdicts[i];
        }
        // A run lost without a fall has nothing to look at: none of it was unavoidable.
        for (LevelSummary& l : levels) {
            for (RunOutcome& r : l.runs) {
                if (!r.unavoidable) {
                    r.unavoidable = false;
                }
            }
        }
        falls = toCheck.size();
        if (terminal) {
            out << "\r";
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!writeFile(o.out / "levels.csv", levelsCsv(levels), err) ||
        !writeFile(o.out / "kinds.csv", kindsCsv(levels), err) ||
        !writeFile(o.out / "levels.svg", levelsSvg(levels, o), err)) {
        return 2;
    }
    const unsigned cores =
        std::min<unsigned>(o.jobs, std::max(1U, std::thread::hardware_concurrency()));
    const double perSecond = double(total) / std::max(wall, 1e-9);
    out << "simulate: " << total << " runs of " << levels.size() / o.players.size() << " levels"
        << (o.players.size() > 1 ? " by " + std::to_string(o.players.size()) + " players" : "")
        << " in " << fixed(wall, 1) << " s on " << o.jobs
        << (o.jobs == 1 ? " thread: " : " threads: ") << fixed(perSecond, 1) << " runs/s, "
        << fixed(perSecond / double(cores), 2) << " runs/s per core; wrote "
        << (o.out / "levels.csv").string() << ", kinds.csv and levels.svg\n";
    if (o.fairness) {
        int unavoidable = 0;
        for (const LevelSummary& l : levels) {
            unavoidable += std::max(0, unavoidableOf(l.runs));
        }
        out << "simulate: " << falls << " falls looked at, " << unavoidable << " with no way out\n";
    }
    return 0;
}

}  // namespace tw
