#include "app/FairnessCheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#define TW_CAN_FORK 1
#endif

#include "app/SimulatedRun.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "play/TestBall.h"

namespace tw {

namespace {

// The bird this many bounces past the landing it fell at is safe again. (Both are unused where
// a run cannot be forked, the web build among them.)
[[maybe_unused]] constexpr int kBouncesAfter = 2;
// A try that has not bounced for this long is stuck, not dead: it counts as a way out.
[[maybe_unused]] constexpr long long kStuckFrames = 600;

int medianFrames(const std::function<double(std::mt19937_64&)>& draw) {
    std::mt19937_64 random(19);
    std::vector<double> ms(2001);
    for (double& m : ms) {
        m = draw(random);
    }
    std::nth_element(ms.begin(), ms.begin() + 1000, ms.end());
    return std::max(1, int(std::lround(ms[1000] * 60.0 / 1000.0)));
}

#ifdef TW_CAN_FORK

// A run being searched: the touches still to come, in frame order, fed to the game.
class Replay {
public:
    Replay(const GameSceneOptions& options, int level, std::uint64_t seed)
        : run_(options, level, seed) {
        run_.engine().setTouchSource([this](Engine& e) {
            while (!touches_.empty() && touches_.front().frame <= run_.frames()) {
                const RecordedTouch& t = touches_.front();
                e.input().inject({0, t.down ? TouchPhase::Began : TouchPhase::Ended, t.at});
                touches_.pop_front();
            }
        });
    }

    SimulatedRun& run() { return run_; }
    void add(const RecordedTouch& t) { touches_.push_back(t); }
    bool fell() const { return !run_.watch().gameOver.empty(); }
    void playTo(long long frame) {
        while (run_.frames() < frame && !fell() && !run_.over()) {
            run_.frame();
        }
    }

private:
    SimulatedRun run_;
    std::deque<RecordedTouch> touches_;
};

struct Goal {
    int bounces = 0;  // bounces the bird must complete
    EscapeTiming timing;
    float screenWidth = 0;
    float screenHeight = 0;
};

bool searchFrom(Replay& replay, long long lastTap, const Goal& goal);

// One try, in a forked child: `taps` lane moves by `step` from now, then on to the next
// picture and the search from there. Returns whether it got through.
bool tryMoves(Replay& replay, int step, int taps, long long lastTap, const Goal& goal) {
    SimulatedRun& run = replay.run();
    const long long now = run.frames();
    long long at = std::max(now, lastTap + goal.timing.touchFrames);
    for (int k = 0; k < taps; ++k, at += goal.timing.touchFrames) {
        const float x = goal.screenWidth * (step < 0 ? 0.25f : 0.75f);
        replay.add({at, true, {x, goal.screenHeight * 0.5f}});
        lastTap = at;
    }
    // The next picture: the first bounce after the last of these taps.
    const long long movesEnd = taps > 0 ? lastTap : now;
    for (long long stuck = 0;; ++stuck) {
        if (replay.fell()) {
            return false;
        }
        if (run.over() || run.watch().bounces() >= goal.bounces || stuck > kStuckFrames) {
            return true;  // won, out of time, or safe: alive either way
        }
        const std::vector<long long>& bounces = run.watch().bounceFrames;
        if (!bounces.empty() && bounces.back() > movesEnd && bounces.back() >= now &&
            run.frames() == bounces.back() + 1) {
            replay.playTo(bounces.back() + goal.timing.reactionFrames);
            if (replay.fell()) {
                return false;
            }
            return searchFrom(replay, lastTap, goal);
        }
        run.frame();
    }
}

// Every series of moves from the bird's lane, the shortest first.
bool searchFrom(Replay& replay, long long lastTap, const Goal& goal) {
    SimulatedRun& run = replay.run();
    if (replay.fell()) {
        return false;
    }
    if (run.over() || run.watch().bounces() >= goal.bounces) {
        return true;
    }
    Scene* scene = run.engine().scene();
    const TestBall* ball = scene != nullptr ? TestBall::find(*scene) : nullptr;
    const std::optional<int> lane = run.birdLane();
    if (ball == nullptr || !lane) {
        return false;
    }
    std::vector<int> moves{0};
    for (int d = 1; d <= 8; ++d) {
        for (const int signedD : {-d, d}) {
            if (*lane + signedD >= ball->leftLane && *lane + signedD <= ball->RightLane) {
                moves.push_back(signedD);
            }
        }
    }
    for (const int d : moves) {
        const pid_t child = fork();
        if (child == 0) {
            const bool through = tryMoves(replay, d < 0 ? -1 : 1, std::abs(d), lastTap, goal);
            _exit(through ? 0 : 1);
        }
        if (child < 0) {
            return true;  // cannot look further: give the benefit of the doubt
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return true;
        }
    }
    return false;
}

#endif

}  // namespace

EscapeTiming escapeTimingOf(const PlayerProfile& player) {
    return {medianFrames([&](auto& r) { return drawReaction(player.choice, r); }),
            medianFrames([&](auto& r) { return drawTouch(player, r); })};
}

std::optional<bool> fallIsUnavoidable(const GameSceneOptions& options, int level,
                                      std::uint64_t seed, const RunRecord& record,
                                      EscapeTiming timing) {
#ifdef TW_CAN_FORK
    const long long fall = record.lossFrame;
    if (fall < 0) {
        return std::nullopt;
    }
    // The picture the escape answers, and how many bounces came before the fall.
    long long picture = 0;
    int before = 0;
    for (const long long b : record.bounceFrames) {
        if (b < fall) {
            ++before;
        }
        if (b + timing.reactionFrames + timing.touchFrames <= fall) {
            picture = b;
        }
    }
    const long long from = picture + timing.reactionFrames;
    // Fork from a process of our own, so that the caller's threads and buffers stay out of it.
    const pid_t searcher = fork();
    if (searcher == 0) {
        Replay replay(options, level, seed);
        long long lastTap = -1000;
        for (const RecordedTouch& t : record.touches) {
            if (t.frame < from) {
                replay.add(t);
                if (t.down) {
                    lastTap = t.frame;
                }
            }
        }
        replay.playTo(from);
        const Input& input = replay.run().engine().input();
        const Goal goal{before + 1 + kBouncesAfter, timing, float(input.screenWidth()),
                        float(input.screenHeight())};
        const bool through = !replay.fell() && searchFrom(replay, lastTap, goal);
        _exit(through ? 0 : 1);
    }
    if (searcher < 0) {
        return std::nullopt;
    }
    int status = 0;
    while (waitpid(searcher, &status, 0) < 0) {
    }
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#else
    (void)options, (void)level, (void)seed, (void)record, (void)timing;
    return std::nullopt;
#endif
}

std::vector<std::optional<bool>> checkFalls(const std::vector<FallToCheck>& falls, unsigned jobs) {
    std::vector<std::optional<bool>> verdicts(falls.size());
#ifdef TW_CAN_FORK
    jobs = std::max(1U, std::min<unsigned>(jobs, unsigned(std::max<std::size_t>(1, falls.size()))));
    struct Worker {
        pid_t pid = -1;
        int pipe = -1;
    };
    std::vector<Worker> workers;
    for (unsigned w = 0; w < jobs; ++w) {
        int ends[2];
        if (pipe(ends) != 0) {
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            for (std::size_t i = w; i < falls.size(); i += jobs) {
                const FallToCheck& f = falls[i];
                const std::optional<bool> v =
                    fallIsUnavoidable(*f.options, f.level, f.seed, *f.record, f.timing);
                // Four bytes of index, one of verdict: 0 avoidable, 1 unavoidable, 2 unknown.
                unsigned char line[5];
                for (int b = 0; b < 4; ++b) {
                    line[b] = static_cast<unsigned char>((i >> (8 * b)) & 0xFFU);
                }
                line[4] = !v ? 2 : *v ? 1 : 0;
                for (std::size_t done = 0; done < sizeof line;) {
                    const ssize_t n = write(ends[1], line + done, sizeof line - done);
                    if (n <= 0) {
                        _exit(1);
                    }
                    done += std::size_t(n);
                }
            }
            _exit(0);
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            break;
        }
        workers.push_back({pid, ends[0]});
    }
    std::vector<std::vector<unsigned char>> pending(workers.size());
    for (std::size_t open = workers.size(); open > 0;) {
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        for (std::size_t w = 0; w < workers.size(); ++w) {
            if (workers[w].pipe >= 0) {
                fds.push_back({workers[w].pipe, POLLIN, 0});
                which.push_back(w);
            }
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            continue;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if ((fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Worker& worker = workers[which[k]];
            unsigned char buffer[4096];
            const ssize_t n = read(worker.pipe, buffer, sizeof buffer);
            if (n <= 0) {
                close(worker.pipe);
                worker.pipe = -1;
                --open;
                continue;
            }
            std::vector<unsigned char>& bytes = pending[which[k]];
            bytes.insert(bytes.end(), buffer, buffer + n);
            std::size_t at = 0;
            for (; at + 5 <= bytes.size(); at += 5) {
                std::size_t i = 0;
                for (int b = 0; b < 4; ++b) {
                    i |= std::size_t(bytes[at + std::size_t(b)]) << (8 * b);
                }
                if (i < verdicts.size() && bytes[at + 4] != 2) {
                    verdicts[i] = bytes[at + 4] == 1;
                }
            }
            bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
        }
    }
    for (const Worker& worker : workers) {
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0) {
        }
    }
#else
    (void)jobs;
#endif
    return verdicts;
}

}  // namespace tw
