#pragma once

// Helpers for the scenario tests of the in-game screens, the continue and the ads: they end a
// run the way a player loses one, press the back key, swap the ad service's behaviour between
// scene loads and read what the ad service and the analytics were asked to do.

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/TextLabel.h"
#include "platform/UiButton.h"
#include "platform/local/LocalAdService.h"
#include "play/Brick.h"
#include "screens/GUIHandler.h"
#include "tests/support/PlayScenario.h"

namespace tw::test {

// The shown brick nearest below the player.
inline GameObject* brickUnderPlayer(const GameHarness& game) {
    const float x = game.parts.player->position().x;
    GameObject* best = nullptr;
    for (GameObject* b : game.parts.bricks) {
        if (b->activeInHierarchy() &&
            (best == nullptr || std::abs(b->position().x - x) < std::abs(best->position().x - x))) {
            best = b;
        }
    }
    return best;
}

// The brick the player falls onto turns to water; true once the run has ended.
inline bool dieInWater(GameHarness& game, int maxFrames = 180) {
    GameObject* under = brickUnderPlayer(game);
    if (under == nullptr) {
        return false;
    }
    under->getComponent<Brick>()->ChangeBrick();
    return game.runUntil([&] { return game.ball().balldead; }, maxFrames);
}

// The device's back key goes down in the next frame.
inline void pressBack(GameHarness& game) {
    game.touchSource = [](Engine& e) { e.input().pressBack(); };
    game.frames(1);
    game.touchSource = nullptr;
}

// Loads the game scene again with the stored settings as they are now; the introduction
// page, if one comes up, is played through unless `pressPlay` is false.
inline void reloadGameScene(GameHarness& game, bool pressPlay = true) {
    game.engine().loadScene(kGameSceneName);
    game.frames(1);
    if (pressPlay) {
        game.playIntroPage();
    }
}

// The ad service behaves as `settings` say from now on; the game scene is loaded again so its
// start-of-scene requests follow them too.
inline void reloadWithAds(GameHarness& game, const AdSettings& settings, bool pressPlay = true) {
    game.engine().setAdSettings(settings);
    reloadGameScene(game, pressPlay);
}

inline LocalAdService& adService(GameHarness& game) {
    return game.engine().ads();
}

// How many of the latest analytics events had this name.
inline int countEvent(GameHarness& game, std::string_view name) {
    const auto& events = game.engine().analytics().recent();
    return int(std::count_if(events.begin(), events.end(),
                             [&](const LocalAnalytics::Event& e) { return e.name == name; }));
}

inline UiButton& button(GameHarness& game, std::string_view name) {
    return *game.scene().findAny(name)->getComponent<UiButton>();
}

inline bool shown(GameHarness& game, std::string_view name) {
    const GameObject* o = game.scene().findAny(name);
    return o != nullptr && o->activeInHierarchy();
}

// The run trace written to a file of its own, read back as the ad service's lines.
class AdTrace {
public:
    explicit AdTrace(GameHarness& game)
        : file_(std::filesystem::temp_directory_path() /
                ("tw_adtrace_" + std::to_string(getpid()) + "_" + std::to_string(next()) +
                 ".jsonl")) {
        game.engine().trace().open(file_, game.engine().diag());
    }
    ~AdTrace() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    AdTrace(const AdTrace&) = delete;
    AdTrace& operator=(const AdTrace&) = delete;

    // Lines of the ad service of that kind ("banner", "interstitial", "rewarded") and outcome.
    int count(std::string_view kind, std::string_view what) const {
        std::ifstream in(file_);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            n += j.is_object() && j.value("event", "") == "ad" && j.value("kind", "") == kind &&
                         j.value("what", "") == what
                     ? 1
                     : 0;
        }
        return n;
    }

private:
    static int next() {
        static int n = 0;
        return ++n;
    }
    std::filesystem::path file_;
};

}  // namespace tw::test
