// A gamepad plugged in halfway through a run, through SDL's own controller path: a virtual
// joystick with a controller mapping is attached while the menu is up, its buttons and
// stick are set as a player would press them, and the game answers through the window's
// events; pulled out again, it leaves no lane held.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"
#include "platform/sdl/SdlWindow.h"

namespace tw {
namespace {

class GamepadHotPlug : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL drops a pad's input while no window has the keyboard's focus, as a game in the
        // background should; the dummy display never gives its window that focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        window_ = std::make_unique<SdlWindow>("test", Engine::kScreenWidth, Engine::kScreenHeight,
                                              shippedMissionCatalogue().parent_path(), diag_);
        ASSERT_TRUE(window_->ok()) << diag_.str();
        engine_.attachWindow(window_.get());
        engine_.trace().watch([this](std::string_view line) { trace_.emplace_back(line); });
        GameSceneOptions options;
        options.missions = shippedMissionCatalogue();
        registerGameScenes(engine_, options);
        startGame(engine_);
    }
    void TearDown() override {
        unplug();
        engine_.attachWindow(nullptr);
    }

    // Attaches a virtual joystick described as a game controller with every button and axis
    // of one: SDL maps it from that description (button n is SDL_CONTROLLER_BUTTON n), so it
    // is opened and read through the controller path a real pad takes.
    void plugIn() {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        pad.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        pad.name = "Tumblewick test pad";
        joystickIndex_ = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(joystickIndex_, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(joystickIndex_));
        char* mapping = SDL_GameControllerMappingForDeviceIndex(joystickIndex_);
        ASSERT_NE(mapping, nullptr);
        EXPECT_NE(std::string(mapping).find("start:b6"), std::string::npos) << mapping;
        SDL_free(mapping);
        joystick_ = SDL_JoystickOpen(joystickIndex_);  // the test's hold, to set its state
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void unplug() {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
            SDL_JoystickDetachVirtual(joystickIndex_);
        }
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.frame(1.0f / 60.0f);
        }
    }
    // Down for a frame, then up: the window reads it on its next frames.
    void press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
        frames(2);
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
        frames(20);
    }
    void lean(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
        frames(2);
    }

    // The trace lines since `from` that hold `piece`.
    int count(const std::string& piece, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < trace_.size(); ++i) {
            n += trace_[i].find(piece) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string traceText() const {
        std::string all;
        for (const auto& l : trace_) {
            all += l + "\n";
        }
        return all;
    }

    std::ostringstream diag_;
    SettingsStore store_{{}, diag_};
    SilentAudioOut audio_;
    Engine engine_{store_, audio_, 7, diag_};
    std::unique_ptr<SdlWindow> window_;
    std::vector<std::string> trace_;
    int joystickIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadHotPlug, APadPluggedInMidRunPlaysPausesSteersAndGoesBack) {
    frames(130);  // the menu's cover has gone
    plugIn();
    frames(3);  // the window hears of it
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(count(R"("handler":"Tap_To_Play_Button")"), 1) << traceText();
    ASSERT_EQ(count(R"("name":"Scene with downsize images")"), 1);

    press(SDL_CONTROLLER_BUTTON_A);  // the briefing's Play
    press(SDL_CONTROLLER_BUTTON_A);  // the introduction page's Play
    ASSERT_EQ(count(R"("handler":"Tap_to_Play_ingame")"), 1) << traceText();

    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(count(R"("handler":"Paused_Button")"), 1) << traceText();
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(count(R"("handler":"Resume_Button_Function")"), 1) << traceText();

    // One lane per push, however long it is held; a lean inside the dead zone is no push.
    std::size_t from = trace_.size();
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(count(R"({"event":"lane","frame")", from), 1) << traceText();
    from = trace_.size();
    lean(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    frames(30);
    lean(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // still leaning: the same push
    lean(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
    lean(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // a thumb resting on the stick
    lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(count(R"("button":"stick_left")", from), 1) << traceText();
    EXPECT_EQ(count(R"({"event":"lane","frame")", from), 1) << traceText();

    // Pulled out with the D-pad held: the lane's touch ends, the game goes on with the keys.
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    frames(2);
    unplug();
    frames(3);
    bool held = false;
    for (const Touch& t : engine_.input().touches()) {
        held = held || t.phase != TouchPhase::Ended;
    }
    EXPECT_FALSE(held) << "a lane touch outlived its pad";

    // Back again, and B is the back key: the quit confirmation.
    plugIn();
    frames(3);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(count(R"("name":"Quit_Pannel","shown":true)"), 1) << traceText();
    EXPECT_GE(count(R"("event":"pad")"), 8);
}

}  // namespace
}  // namespace tw
