#include "screens/RunSummary.h"

#include <cmath>
#include <cstdio>

#include "missions/JsonDataController.h"
#include "missions/StoredKeys.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "play/GameManager.h"
#include "play/TestBall.h"

namespace tw {

namespace {

std::string seconds(double s) {
    return std::to_string(std::lround(std::max(0.0, s)));
}

std::string tenths(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::max(0.0, s));
    return text;
}

const std::string kEmpty;

}  // namespace

void RunSummary::onFrameTick(float /*dt*/) {
    const Time& time = scene().time();
    if (ball != nullptr && ball->moveable && !ball->balldead && time.timeScale() > 0.0f) {
        playSeconds_ += time.unscaledDeltaTime();  // seconds the player played, slow motion or not
    }
}

void RunSummary::show(std::string first, std::string second) {
    for (auto [label, text] : {std::pair{progress, &first}, std::pair{cause, &second}}) {
        if (label != nullptr) {
            label->text = std::move(*text);
            label->enabled = !label->text.empty();
        }
    }
}

void RunSummary::hide() {
    show({}, {});
}

void RunSummary::showLost() {
    std::string why = "Time is up";  // a failure with the bird still up came from the clock
    if (ball != nullptr && ball->balldead) {
        why = std::string(ball->deathCause()) == "water" ? "Fell into the water"
                                                         : "Caught by the owl";
    }
    const bool missionMode = scene().store().read(keys::kMissionMode) != kEndlessMode;
    if (cause != nullptr) {
        cause->position.y = missionMode ? causeYMission : causeYEndless;
    }
    if (!missionMode || mission == nullptr) {
        show({}, why);
        return;
    }
    const std::string& kind = mission->mission_name;
    const std::string target = std::to_string(mission->mission_target);
    const std::int32_t score = ball != nullptr ? ball->Score : 0;
    std::string done;
    if (kind == "Collect Berries" || kind == "Berries in time") {
        done = std::to_string(score) + " / " + target + " berries";
    } else if (kind == "Collect Berries With Magnet") {
        done = std::to_string(ball != nullptr ? ball->Fish_By_Magnet_Score : 0) + " / " + target +
               " magnet berries";
    } else if (kind == "Collect Alphabets") {
        done = std::to_string(manager != nullptr ? manager->no_of_letters_collected : 0) + " of " +
               std::to_string(mission->mission_word_to_collect.size()) + " letters";
    } else if (kind == "Survival - Survive the time" && manager != nullptr) {
        done = "Survived " + seconds(manager->target_time - manager->time_to_complete_mission) +
               " of " + seconds(manager->target_time) + " s";
    }
    show(done, why);
}

void RunSummary::showWon() {
    if (mission == nullptr) {
        return;
    }
    const std::string& kind = mission->mission_name;
    std::string what;
    if (kind == "Collect Berries" || kind == "Berries in time") {
        what = std::to_string(ball != nullptr ? ball->Score : 0) + " berries collected";
    } else if (kind == "Collect Berries With Magnet") {
        what = std::to_string(ball != nullptr ? ball->Fish_By_Magnet_Score : 0) +
               " magnet berries collected";
    } else if (kind == "Collect Alphabets") {
        what = "The word " + mission->mission_word_to_collect + " made";
    } else if (kind == "Survival - Survive the time") {
        what = "Survived all " + seconds(manager != nullptr ? manager->target_time : 0.0f) + " s";
    }
    show(what, "in " + tenths(playSeconds_) + " s");
}

const std::string& RunSummary::progressText() const {
    return progress != nullptr ? progress->text : kEmpty;
}

const std::string& RunSummary::causeText() const {
    return cause != nullptr ? cause->text : kEmpty;
}

}  // namespace tw
