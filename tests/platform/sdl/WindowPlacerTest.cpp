// The game's window on SDL's dummy display (1024x768, no window manager): its first size,
// the full-screen keys and what the trace says of both.
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class WindowPlacerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() /
               ("tw-placer-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets" / "sprites");
        trace_.open(dir_ / "trace.jsonl", diag_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<SdlWindow> open(const WindowRequest& request) {
        auto window = std::make_unique<SdlWindow>("test", 540, 960, dir_ / "assets", diag_,
                                                  fs::path(), request);
        EXPECT_TRUE(window->ok()) << diag_.str();
        window->traceTo(trace_, time_);
        return window;
    }
    // The trace lines of one event, parsed.
    std::vector<nlohmann::json> traced(const std::string& event) {
        std::ifstream in(dir_ / "trace.jsonl");
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == event) {
                lines.push_back(j);
            }
        }
        return lines;
    }
    static void pushKey(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static SDL_Window* sdlWindow() {
        for (Uint32 id = 1; id < 4096; ++id) {
            if (SDL_Window* w = SDL_GetWindowFromID(id)) {
                return w;
            }
        }
        return nullptr;
    }

    fs::path dir_;
    std::ostringstream diag_;
    Trace trace_;
    Time time_;
};

TEST_F(WindowPlacerTest, TheFirstWindowIsFittedAskedOrWhereItWasLeft) {
    struct Case {
        const char* what;
        WindowRequest request;
        ScreenRect rect;
        const char* placed;
    };
    const Case cases[] = {
        {"fitted to the 768-pixel-high display",
         {.fitToDisplay = true},
         {296, 0, 432, 768},
         "fitted"},
        {"an exact size",
         {.exact = ScreenRect{0, 0, 300, 533}, .fitToDisplay = true},
         {362, 117, 300, 533},
         "asked"},
        {"where it was left",
         {.remembered = WindowPlacement{{10, 20, 360, 640}, false}, .fitToDisplay = true},
         {10, 20, 360, 640},
         "remembered"},
        {"left where it no longer fits: fitted again",
         {.remembered = WindowPlacement{{10, 20, 540, 960}, false}, .fitToDisplay = true},
         {296, 0, 432, 768},
         "fitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto window = open(c.request);
        ASSERT_TRUE(window->placement());
        EXPECT_EQ(window->placement()->rect, c.rect);
        EXPECT_FALSE(window->placement()->fullScreen);
        const auto lines = traced("window");
        ASSERT_FALSE(lines.empty());
        const auto& line = lines.back();
        EXPECT_EQ(line["placed"], c.placed);
        EXPECT_EQ(line["width"], c.rect.width);
        EXPECT_EQ(line["height"], c.rect.height);
        EXPECT_EQ(line["x"], c.rect.x);
        EXPECT_EQ(line["y"], c.rect.y);
        EXPECT_EQ(line["full_screen"], false);
    }
}

TEST_F(WindowPlacerTest, F11AndAltEnterToggleFullScreenAndKeepTheWindowedPlace) {
    const WindowPlacement left{{10, 20, 360, 640}, false};
    const auto window = open({.remembered = left, .fitToDisplay = true});
    std::vector<InputEvent> events;
    window->pollEvents(events);  // the window's own: shown, focus
    events.clear();

    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYUP, SDLK_F11);
    window->pollEvents(events);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->placement(), (WindowPlacement{left.rect, true}))
        << "full screen keeps the windowed place to go back to";

    pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    pushKey(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    window->pollEvents(events);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->placement(), left);
    // The game never sees these keys: Alt+Enter is no Enter for the focused button.
    EXPECT_TRUE(events.empty()) << events.size() << " events passed on";

    // A plain Enter is the game's.
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    window->pollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, InputEvent::Key::Confirm);

    // The same toggle, asked for directly.
    window->toggleFullScreen();
    EXPECT_TRUE(window->placement()->fullScreen);

    const auto toggles = traced("full_screen");
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_EQ(toggles[0]["on"], true);
    EXPECT_EQ(toggles[1]["on"], false);
    EXPECT_EQ(toggles[2]["on"], true);
}

TEST_F(WindowPlacerTest, AWindowLeftFullScreenOpensFullScreen) {
    const WindowPlacement left{{10, 20, 360, 640}, true};
    const auto window = open({.remembered = left, .fitToDisplay = true});
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->placement(), left);
    EXPECT_EQ(traced("window").back()["full_screen"], true);
    // An exact size asked for is a test's: never full screen.
    const auto asked =
        open({.exact = ScreenRect{0, 0, 300, 533}, .remembered = left, .fitToDisplay = true});
    EXPECT_FALSE(asked->placement()->fullScreen);
}

}  // namespace
}  // namespace tw
