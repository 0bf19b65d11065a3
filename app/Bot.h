#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/PlayerProfile.h"
#include "platform/Vec.h"

namespace tw {

class Engine;
class GameObject;
class Scene;
class TextLabel;
class UiButton;

// What a player can see on the screen in one frame, and nothing else: the faces drawn in
// each lane, where the bird, berries, power-ups, letter, owls and owl warnings are drawn, the
// timer's text and the buttons that are up. Lanes are 0-8, left to right.
struct BotSight {
    enum class Face : std::uint8_t { None, Solid, Water };
    struct Button {
        std::string name;
        Vec2 centre;  // canvas pixels
        bool operator==(const Button&) const = default;
    };
    struct Owl {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const Owl&) const = default;
    };

    long long frame = 0;
    std::array<Face, 9> faces{};
    bool birdShown = false;
    int birdLane = 4;
    std::vector<int> berryLanes;
    std::vector<int> powerUpLanes;
    std::optional<int> letterLane;
    std::vector<int> warningLanes;
    std::vector<Owl> owls;
    std::optional<int> timerSeconds;
    std::vector<Button> buttons;  // in order of preference
    std::optional<Vec2> adClose;  // a full-screen ad's close control, once it answers

    bool operator==(const BotSight&) const = default;
};

// Builds the sight from the scene's drawn objects: the one place where the bot looks at the
// game. The objects are found once per scene load, not by name every frame.
class BotEyes {
public:
    BotSight look(Engine& engine);

private:
    void find(Scene& scene);

    long long load_ = -1;
    const GameObject* bird_ = nullptr;
    std::array<const GameObject*, 9> bricks_{};
    std::vector<const GameObject*> berries_;
    std::vector<const GameObject*> powerUps_;
    const GameObject* letter_ = nullptr;
    std::array<const GameObject*, 2> warnings_{};
    std::array<const GameObject*, 2> owls_{};
    const TextLabel* timer_ = nullptr;
    const GameObject* timerObject_ = nullptr;
    std::vector<const UiButton*> buttons_;
};

// A touch the brain wants in this frame, in canvas pixels.
struct BotTouch {
    bool down = true;  // false: the finger lifts
    Vec2 at;
};

// Decides from sights alone, as a person would (its profile says which): it takes in a change
// on the screen one reaction time after it is drawn, needs a touch time from a decision to the
// finger on the glass and between taps, misjudges now and then a brick that has just changed
// until it looks again, and has lapses of attention, more of them the longer a run lasts.
// Its chance draws come from a generator of its own, so the game's draws stay as they are.
class BotBrain {
public:
    static constexpr int kLaneMoveFrames = 5;  // a lane change, as drawn
    static constexpr int kSettleFrames = 12;   // a swap's jump: changes within it are one picture
    static constexpr std::size_t kMemoryFrames = 240;

    BotBrain(std::uint64_t seed, PlayerProfile profile);

    // The sight of this frame in, the touches for this frame out.
    std::vector<BotTouch> decide(const BotSight& now, int screenWidth, int screenHeight);
    int taps() const { return taps_; }
    int presses() const { return presses_; }
    const PlayerProfile& profile() const { return profile_; }

private:
    std::vector<BotTouch> press(const BotSight& now);
    void perceive(long long nowFrame);
    void takeIn(const BotSight& picture);
    std::optional<int> wantedLane() const;
    std::optional<BotTouch> steer(long long nowFrame, int screenWidth, int screenHeight);
    int laneCost(const BotSight& seen, int lane) const;
    int frames(double ms) const;

    std::mt19937_64 random_;
    PlayerProfile profile_;
    std::deque<BotSight> memory_;          // the latest sights, oldest first
    std::optional<BotSight> picture_;      // what it has taken in: the screen a reaction time ago
    std::optional<long long> changeSeen_;  // a change it is reacting to: when it was drawn
    long long takeInAt_ = 0;               // and when it will have taken it in
    long long runStart_ = 0;               // the frame play began, for the lapses
    // What it makes of the row it took in, misjudgements included.
    std::array<BotSight::Face, 9> believedFaces_{};
    std::array<long long, 9> misjudgedUntil_{};  // the frame each lane's misjudgement ends
    std::optional<int> expectedLane_;
    long long lastTapFrame_ = -1000;
    std::optional<long long> tapAt_;  // a decided tap: when the finger lands
    long long nextTapFrom_ = 0;       // a touch time after the last tap
    std::optional<Vec2> holding_;     // a press down last frame, lifted this one
    std::string waitingFor_;
    long long pressAt_ = 0;
    int taps_ = 0;
    int presses_ = 0;
};

// The player the game runs with --bot: eyes and brain, fed into the touch list.
class Bot {
public:
    Bot(std::uint64_t seed, PlayerProfile profile) : brain_(seed, std::move(profile)) {}
    // Adds this frame's touches, and returns them; hand it to Engine::setTouchSource.
    std::vector<BotTouch> beforeFrame(Engine& engine);
    const BotBrain& brain() const { return brain_; }

private:
    BotEyes eyes_;
    BotBrain brain_;
};

// The bot's generator seed for a run's seed: its own stream, not the game's.
std::uint64_t botSeedFor(std::uint64_t runSeed);

}  // namespace tw
