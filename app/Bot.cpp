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

namespace {

// What a change on the screen is for the brain: the row, the owls' lanes and dives, the
// warnings and the things to collect. The bird's own lane is not: it knows its own taps, and
// a tap of its own is no surprise to react to.
bool samePicture(const BotSight& a, const BotSight& b) {
    auto owlLanes = [](const BotSight& s) {
        std::vector<int> lanes;
        for (const BotSight::Owl& owl : s.owls) {
            lanes.push_back(int(std::lround(owl.x)) * 2 + (owl.y < 4.0f ? 1 : 0));
        }
        return lanes;
    };
    return a.faces == b.faces && a.birdShown == b.birdShown && a.warningLanes == b.warningLanes &&
           a.berryLanes == b.berryLanes && a.powerUpLanes == b.powerUpLanes &&
           a.letterLane == b.letterLane && owlLanes(a) == owlLanes(b) &&
           a.buttons.empty() == b.buttons.empty();
}

}  // namespace

BotBrain::BotBrain(std::uint64_t seed, PlayerProfile profile)
    : random_(seed), profile_(std::move(profile)) {}

int BotBrain::frames(double ms) const {
    return std::max(1, int(std::lround(ms * 60.0 / 1000.0)));
}

std::vector<BotTouch> BotBrain::press(const BotSight& now) {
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
    // A button that comes up is pressed a simple reaction and a touch later.
    const std::string ready = now.buttons.empty() ? std::string() : now.buttons.front().name;
    if (ready != waitingFor_) {
        waitingFor_ = ready;
        pressAt_ = now.frame + frames(drawReaction(profile_.simple, random_)) +
                   frames(drawTouch(profile_, random_));
    }
    if (ready.empty() || now.frame < pressAt_) {
        return {};
    }
    holding_ = now.buttons.front().centre;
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

// A picture taken in: the bricks that changed since the last one are judged afresh, and now
// and then misjudged until the next look at them, a reaction time later.
void BotBrain::takeIn(const BotSight& picture) {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (std::size_t lane = 0; lane < picture.faces.size(); ++lane) {
        const BotSight::Face face = picture.faces[lane];
        const bool changed = !picture_ || picture_->faces[lane] != face;
        if (!changed) {
            continue;
        }
        believedFaces_[lane] = face;
        misjudgedUntil_[lane] = -1;
        if (face != BotSight::Face::None && chance(random_) < profile_.misjudge) {
            believedFaces_[lane] =
                face == BotSight::Face::Solid ? BotSight::Face::Water : BotSight::Face::Solid;
            misjudgedUntil_[lane] = picture.frame + frames(drawReaction(profile_.choice, random_));
        }
    }
    picture_ = picture;
}

// One change at a time: a change drawn on the screen is taken in a choice reaction later (a
// lapse now and then), as the screen stood once the change had settled.
void BotBrain::perceive(long long nowFrame) {
    for (;;) {
        if (!changeSeen_) {
            const auto change =
                std::find_if(memory_.begin(), memory_.end(), [&](const BotSight& s) {
                    return (!picture_ || s.frame > picture_->frame) &&
                           (!picture_ || !samePicture(s, *picture_));
                });
            if (change == memory_.end()) {
                break;
            }
            changeSeen_ = change->frame;
            const double minutes = double(change->frame - runStart_) / 3600.0;
            takeInAt_ = change->frame + frames(drawChoiceReactionAt(profile_, minutes, random_));
        }
        if (nowFrame < takeInAt_) {
            break;
        }
        const long long settled = std::min(*changeSeen_ + kSettleFrames, nowFrame);
        const BotSight* seen = nullptr;
        for (const BotSight& s : memory_) {
            if (s.frame <= settled) {
                seen = &s;
            }
        }
        changeSeen_.reset();
        if (seen == nullptr) {
            continue;
        }
        takeIn(*seen);
    }
    if (picture_) {
        for (std::size_t lane = 0; lane < believedFaces_.size(); ++lane) {
            if (misjudgedUntil_[lane] >= 0 && nowFrame >= misjudgedUntil_[lane]) {
                believedFaces_[lane] = picture_->faces[lane];
                misjudgedUntil_[lane] = -1;
            }
        }
    }
}

std::optional<int> BotBrain::wantedLane() const {
    const BotSight& seen = *picture_;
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
    if (best < 0 || best == *expectedLane_) {
        return std::nullopt;
    }
    return best;
}

std::optional<BotTouch> BotBrain::steer(long long nowFrame, int screenWidth, int screenHeight) {
    if (!picture_ || !picture_->birdShown || !picture_->buttons.empty()) {
        tapAt_.reset();
        return std::nullopt;  // a screen is in the way, or there is no bird to steer
    }
    // Its own taps it knows about before it sees them land (a lane change takes a few frames).
    if (!expectedLane_ || picture_->frame > lastTapFrame_ + kLaneMoveFrames) {
        expectedLane_ = picture_->birdLane;
    }
    const std::optional<int> wanted = wantedLane();
    if (!wanted) {
        tapAt_.reset();
        return std::nullopt;
    }
    // The finger lands a touch time after the decision, and no sooner than a touch time after
    // the last tap.
    if (!tapAt_) {
        tapAt_ = std::max(nowFrame + frames(drawTouch(profile_, random_)), nextTapFrom_);
    }
    if (nowFrame < *tapAt_) {
        return std::nullopt;
    }
    const int from = *expectedLane_;
    const int step = *wanted < from ? -1 : 1;
    expectedLane_ = from + step;
    lastTapFrame_ = nowFrame;
    nextTapFrom_ = nowFrame + frames(drawTouch(profile_, random_));
    tapAt_ = nextTapFrom_;
    ++taps_;
    const float x = float(screenWidth) * (step < 0 ? 0.25f : 0.75f);
    return BotTouch{true, {x, float(screenHeight) * 0.5f}};
}

std::vector<BotTouch> BotBrain::decide(const BotSight& now, int screenWidth, int screenHeight) {
    memory_.push_back(now);
    while (memory_.size() > kMemoryFrames) {
        memory_.pop_front();
    }
    if (!now.birdShown || !now.buttons.empty()) {
        runStart_ = now.frame;  // lapses count from the start of play
    }
    // Buttons and the ad are pressed on the current sight after a wait of their own.
    if (std::vector<BotTouch> touches = press(now); !touches.empty()) {
        return touches;
    }
    perceive(now.frame);
    const std::optional<BotTouch> tap = steer(now.frame, screenWidth, screenHeight);
    if (!tap || !now.buttons.empty()) {
        return {};
    }
    return {*tap};
}

std::vector<BotTouch> Bot::beforeFrame(Engine& engine) {
    const BotSight sight = eyes_.look(engine);
    Input& input = engine.input();
    std::vector<BotTouch> touches = brain_.decide(sight, input.screenWidth(), input.screenHeight());
    for (const BotTouch& t : touches) {
        input.inject({0, t.down ? TouchPhase::Began : TouchPhase::Ended, t.at});
    }
    return touches;
}

}  // namespace tw
