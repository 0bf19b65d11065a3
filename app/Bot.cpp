/*
 * Plays the game by turning what is drawn on screen into touches, with a reaction delay and
 * mistakes that grow as skill falls. Each frame, the eyes reduce the scene to a plain sight, the
 * brain stores it and decides on touches, and the bot injects those into the input. Buttons are
 * answered from the current sight, steering from the oldest one remembered. The brain never
 * touches the scene, and its random draws come from one seed, so the same sights bring the same
 * touches. Several waits are counted in calls, so it must run once per frame.
 */
#include "app/Bot.h"

#include "app/PlayOnButtons.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/UiButton.h"

namespace tw {

namespace {

// Besides the buttons that play on, the menu's entry into the current level.
constexpr const char* kMenuEntry = "Into_Tap_To_Play_Button";

bool shown(const GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

// The lane under a point of the play field, or none off the row.
std::optional<int> laneAt(float x) {
    // Lanes 0 to 8 are centred on x = -4 to 4: x = -1.3 rounds to -1 and gives lane 3, while x =
    // 4.6 rounds to 5, gives 9 and is off the row.
    const long lane = std::lround(x) + 4;
    if (lane < 0 || lane > 8) {
        return std::nullopt;
    }
    return int(lane);
}

void addLaneOf(const GameObject* o, std::vector<int>& lanes) {
    if (shown(o)) {
        if (const auto lane = laneAt(o->position().x)) {
            lanes.push_back(*lane);
        }
    }
}

bool has(const std::vector<int>& lanes, int lane) {
    return std::find(lanes.begin(), lanes.end(), lane) != lanes.end();
}

// The SplitMix64 mixing step: inputs that differ in one bit come out unrelated, and no two inputs
// share a result.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27U)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31U);
}

}  // namespace

// Derived from the run's seed, so repeating a run repeats the bot's choices, yet the bot does not
// start its generator from the same number as the engine.
std::uint64_t botSeedFor(std::uint64_t runSeed) {
    return splitMix(runSeed ^ 0x626f74ULL);  // "bot"
}

// The pointers found here hold for one scene load only; look() calls this again when the load
// count changes. Names that are absent stay null or are left out of the lists.
void BotEyes::find(Scene& scene) {
    *this = BotEyes{};
    bird_ = scene.findAny("TestBall");
    for (std::size_t i = 0; i < bricks_.size(); ++i) {
        bricks_[i] = scene.findAny("Brick" + std::to_string(i + 1));
    }
    for (const char* prefix : {"BonusBerry", "BoxBerry", "BoxBerryB"}) {
        // Berries are numbered from 0 without gaps, so the first missing number ends the search
        // for that prefix.
        for (int i = 0;; ++i) {
            const GameObject* berry = scene.findAny(prefix + std::to_string(i));
            if (berry == nullptr) {
                break;
            }
            berries_.push_back(berry);
        }
    }
    for (const char* name : {"GuardPower", "SlowMotionPowerUp", "CoinMagnet", "BonusCoin"}) {
        if (const GameObject* p = scene.findAny(name)) {
            powerUps_.push_back(p);
        }
    }
    letter_ = scene.findAny("Alphabet");
    warnings_ = {scene.findAny("AttackSignal1"), scene.findAny("AttackSignal2")};
    owls_ = {scene.findAny("Owl1"), scene.findAny("Owl2")};
    timerObject_ = scene.findAny("Timer_Seconds_Text");
    timer_ = timerObject_ != nullptr ? timerObject_->getComponent<TextLabel>() : nullptr;
    auto take = [&](const char* name) {
        if (const GameObject* o = scene.findAny(name)) {
            if (const UiButton* b = o->getComponent<UiButton>()) {
                buttons_.push_back(b);
            }
        }
    };
    // The order matters: press() takes the first button in the sight, so the menu's entry is
    // chosen only when no play-on button is up.
    for (const char* name : kPlayOnButtons) {
        take(name);
    }
    take(kMenuEntry);
}

BotSight BotEyes::look(Engine& engine) {
    BotSight sight;
    Scene* scene = engine.scene();
    if (scene == nullptr) {
        return sight;
    }
    if (load_ != engine.sceneLoads()) {
        find(*scene);
        // Stored after find(), which resets the whole object, this field included.
        load_ = engine.sceneLoads();
    }
    sight.frame = engine.time().frameCount();
    for (const GameObject* brick : bricks_) {
        if (!shown(brick)) {
            continue;
        }
        // A swap in flight counts where it is drawn.
        const auto lane = laneAt(brick->position().x);
        if (!lane) {
            continue;
        }
        const bool solid = shown(brick->child(0));
        const bool water = shown(brick->child(1));
        // A solid face wins if both children are shown. When two bricks round to the same lane,
        // the later one in the list decides its face.
        sight.faces[std::size_t(*lane)] = solid   ? BotSight::Face::Solid
                                          : water ? BotSight::Face::Water
                                                  : BotSight::Face::None;
    }
    if (shown(bird_)) {
        sight.birdShown = true;
        // Clamped rather than dropped, so a shown bird always has a lane: x = -5.2 counts as lane
        // 0.
        sight.birdLane = std::clamp(int(std::lround(bird_->position().x)) + 4, 0, 8);
    }
    for (const GameObject* berry : berries_) {
        addLaneOf(berry, sight.berryLanes);
    }
    for (const GameObject* p : powerUps_) {
        addLaneOf(p, sight.powerUpLanes);
    }
    if (shown(letter_)) {
        sight.letterLane = laneAt(letter_->position().x);
    }
    for (const GameObject* w : warnings_) {
        addLaneOf(w, sight.warningLanes);
    }
    for (const GameObject* owl : owls_) {
        if (shown(owl)) {
            sight.owls.push_back({owl->position().x, owl->position().y});
        }
    }
    if (timer_ != nullptr && shown(timerObject_)) {
        int seconds = 0;
        const std::string& text = timer_->text;
        // Reads the leading whole number of the label; text that does not start with one leaves
        // the timer unknown, and the brain then never hurries.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (r.ec == std::errc()) {
            sight.timerSeconds = seconds;
        }
    }
    for (const UiButton* b : buttons_) {
        // A dimmed button is drawn, but a person waits for it to light up.
        if (b->responsive && shown(&b->gameObject())) {
            sight.buttons.push_back({b->gameObject().name(), b->canvasRect().center()});
        }
    }
    if (engine.ads().closeAwake()) {
        sight.adClose = engine.ads().closeRect().center();
    }
    return sight;
}

// Skill is held to 0 to 1. At 1 the delay is kReactionFrames alone, at 0 the full
// kSlowestExtraFrames is added, and at 0.5 half of it.
BotBrain::BotBrain(std::uint64_t seed, double skill)
    : random_(seed),
      skill_(std::clamp(skill, 0.0, 1.0)),
      delay_(kReactionFrames + int(std::lround((1.0 - skill_) * kSlowestExtraFrames))) {}

std::vector<BotTouch> BotBrain::press(const BotSight& now) {
    // A release comes before anything else and goes to the point that was pressed, even if the
    // button has since moved or gone.
    if (holding_) {
        const Vec2 at = *holding_;
        holding_.reset();
        return {{false, at}};
    }
    // A full-screen ad is closed as soon as its close control answers.
    if (now.adClose) {
        holding_ = now.adClose;
        ++presses_;
        return {{true, *now.adClose}};
    }
    const std::string ready = now.buttons.empty() ? std::string() : now.buttons.front().name;
    // A different button in front restarts the wait, so the press comes on the kPressFrames-th
    // sight in a row with the same name.
    if (ready != waitingFor_) {
        waitingFor_ = ready;
        waitedFrames_ = 0;
    }
    if (ready.empty() || ++waitedFrames_ < kPressFrames) {
        return {};
    }
    holding_ = now.buttons.front().centre;
    // Forgetting the name makes a button that is still up after the release wait its full time
    // again.
    waitingFor_.clear();
    ++presses_;
    return {{true, *holding_}};
}

// Lower is better: far lanes cost a little, owls a lot, water everything; berries, a
// power-up and the letter draw it on, more so when the timer runs low.
int BotBrain::laneCost(const BotSight& seen, int lane) const {
    // Distance is measured from where the bird should be after its own taps, which the delayed
    // sight may not show yet.
    const int from = expectedLane_ ? *expectedLane_ : seen.birdLane;
    int cost = std::abs(lane - from) * 2;
    if (has(seen.warningLanes, lane)) {
        cost += 20;
    }
    for (const BotSight::Owl& owl : seen.owls) {
        // An owl between lanes counts for both: at x = 0.5 it is 0.5 from lanes 4 and 5. A low one
        // adds 40 to each, outweighing the 16 that the longest move costs.
        if (std::fabs(owl.x - float(lane - 4)) < 0.9f) {
            cost += owl.y < 4.0f ? 40 : 3;
        }
    }
    const bool hurry = seen.timerSeconds && *seen.timerSeconds < 15;
    if (has(seen.berryLanes, lane)) {
        cost -= hurry ? 4 : 2;
    }
    if (has(seen.powerUpLanes, lane)) {
        cost -= 3;
    }
    if (seen.letterLane == lane) {
        cost -= 4;
    }
    return cost;
}

std::optional<BotTouch> BotBrain::steer(const BotSight& seen, long long nowFrame, int screenWidth,
                                        int screenHeight) {
    if (!seen.birdShown || !seen.buttons.empty()) {
        return std::nullopt;  // a screen is in the way, or there is no bird to steer
    }
    // Its own taps it knows about before it sees them land (a lane change takes a few frames).
    if (!expectedLane_ || seen.frame > lastTapFrame_ + kLaneMoveFrames) {
        // The sight is trusted again only once it was taken after the last tap's lane change had
        // time to finish.
        expectedLane_ = seen.birdLane;
    }
    // A brick is read when its face changes; a misreading lasts until the next look at it.
    if (seen.faces != seenFaces_) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // From 0 at full skill to 0.3 at none; skill 0.5 misreads 15 in 100 changed faces.
        const double misread = 0.3 * (1.0 - skill_);
        for (std::size_t lane = 0; lane < seen.faces.size(); ++lane) {
            if (seen.faces[lane] == seenFaces_[lane]) {
                continue;
            }
            misreadUntil_[lane] = -1;
            if (seen.faces[lane] != BotSight::Face::None && chance(random_) < misread) {
                misreadUntil_[lane] =
                    seen.frame + std::uniform_int_distribution<int>(
                                     kLookAgainFrames / 2, kLookAgainFrames * 3 / 2)(random_);
            }
        }
        seenFaces_ = seen.faces;
        if (chance(random_) < 0.5 * (1.0 - skill_)) {
            hesitate_ = std::uniform_int_distribution<int>(4, 16)(random_);
        }
    }
    for (std::size_t lane = 0; lane < seen.faces.size(); ++lane) {
        const BotSight::Face face = seen.faces[lane];
        const bool misread = face != BotSight::Face::None && seen.frame < misreadUntil_[lane];
        // A misreading swaps solid and water; an empty lane is never misread.
        believedFaces_[lane] = !misread                        ? face
                               : face == BotSight::Face::Solid ? BotSight::Face::Water
                                                               : BotSight::Face::Solid;
    }
    if (hesitate_ > 0) {
        --hesitate_;
        return std::nullopt;
    }
    // Costs can be negative, so best < 0, not the cost, marks that nothing was chosen yet. Equal
    // costs keep the lower lane.
    int best = -1;
    int bestCost = 0;
    for (int lane = 0; lane < 9; ++lane) {
        if (believedFaces_[std::size_t(lane)] != BotSight::Face::Solid) {
            continue;
        }
        const int cost = laneCost(seen, lane);
        if (best < 0 || cost < bestCost) {
            best = lane;
            bestCost = cost;
        }
    }
    const int from = *expectedLane_;
    if (best < 0 || best == from || nowFrame - lastTapFrame_ < kTapGapFrames) {
        return std::nullopt;
    }
    // One tap moves one lane: from 2 towards 5 it taps the right side, expects lane 3, and goes on
    // after kTapGapFrames.
    const int step = best < from ? -1 : 1;
    expectedLane_ = from + step;
    lastTapFrame_ = nowFrame;
    ++taps_;
    const float x = float(screenWidth) * (step < 0 ? 0.25f : 0.75f);
    return BotTouch{true, {x, float(screenHeight) * 0.5f}};
}

std::vector<BotTouch> BotBrain::decide(const BotSight& now, int screenWidth, int screenHeight) {
    memory_.push_back(now);
    // Keeps delay_ + 1 sights, so the front is exactly delay_ frames old; with a delay of 2, three
    // are kept. Until that many are stored, there is no steering.
    while (memory_.size() > std::size_t(delay_) + 1) {
        memory_.pop_front();
    }
    // Buttons and the ad are pressed on the current sight after a wait of their own.
    if (std::vector<BotTouch> touches = press(now); !touches.empty()) {
        return touches;
    }
    if (memory_.size() <= std::size_t(delay_)) {
        return {};
    }
    // Steering acts on what it saw `delay_` frames ago.
    const std::optional<BotTouch> tap =
        steer(memory_.front(), now.frame, screenWidth, screenHeight);
    // The old sight may predate a button that is up now, and a steering tap must not land on that
    // screen.
    if (!tap || !now.buttons.empty()) {
        return {};
    }
    return {*tap};
}

void Bot::beforeFrame(Engine& engine) {
    const BotSight sight = eyes_.look(engine);
    Input& input = engine.input();
    for (const BotTouch& t : brain_.decide(sight, input.screenWidth(), input.screenHeight())) {
        input.inject({0, t.down ? TouchPhase::Began : TouchPhase::Ended, t.at});
    }
}

}  // namespace tw
