#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "shared/Levels.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

namespace {

bool within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

std::string checkCommandLine(std::string_view bytes) {
    // One argument per line, as a corpus file reads best; a final line break ends the last.
    std::vector<std::string> args;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    std::string error;
    const std::optional<CommandLine> cl = parseCommandLine(args, error);
    if (!cl) {
        if (error.empty() || !isOneLine(error)) {
            return "a refused command line is not explained on one clean line: " +
                   shownBytes(error);
        }
        return {};
    }
    // What was accepted is within what the game can run.
    if (cl->level && (*cl->level < 0 || *cl->level > kAllMissionsWon)) {
        return "level " + std::to_string(*cl->level) + " was accepted";
    }
    if (cl->skill && !within(*cl->skill, 0, 1)) {
        return "skill " + std::to_string(*cl->skill) + " was accepted";
    }
    if (cl->seconds && !within(*cl->seconds, 0, HUGE_VAL)) {
        return "seconds " + std::to_string(*cl->seconds) + " were accepted";
    }
    if ((cl->frames && *cl->frames < 0) || cl->since < 0 || cl->clockOffsetSeconds < 0 ||
        !within(cl->waitSeconds, 0, 86400)) {
        return "a negative count or a wait out of range was accepted";
    }
    if (cl->ads && (!within(cl->ads->fill, 0, 1) || !within(cl->ads->delay, 0, 60) ||
                    !within(cl->ads->fail, 0, 1) || !within(cl->ads->playFail, 0, 1))) {
        return "ad settings out of range were accepted";
    }
    for (const auto* path : {&cl->dataDir, &cl->inputFile, &cl->traceFile, &cl->screenshotFile,
                             &cl->missionsFile, &cl->recordFile, &cl->replayFile}) {
        if (*path && (*path)->empty()) {
            return "an empty path was accepted";
        }
    }
    return {};
}

}  // namespace tw::fuzz
