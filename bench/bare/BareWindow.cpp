// The least a windowed frame can cost: a window (540x960 unless told) with the game's renderer
// choice (the same header decides, TUMBLEWICK_RENDERER included) that presents one texture of
// the window's size per frame, paced to 60 frames a second like the game. bench/window runs it
// next to the game so the game's figures have a floor to compare with. Links SDL2 only.
//   tw_bare_window [--frames N] [--window WxH]   (default 1 frame, 540x960)
#include <SDL2/SDL.h>

#include "platform/sdl/RendererChoice.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxSide = 16384;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Quits the subsystem only if starting it worked. Copying is deleted because a second object would
// quit it twice.
class VideoSubsystem {
public:
    VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// The same order of choices as the game's window: software where GL runs on the CPU,
// otherwise vsync, then without, then software.
RendererPtr makeRenderer(SDL_Window* window) {
    // Stays empty whenever a creation fails, so each later attempt runs only if the earlier ones
    // gave nothing. It can still be null at the end; main checks that.
    RendererPtr renderer;
    if (!tw::softwareRendererFits(window, std::cerr)) {
        renderer.reset(
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer) {
            renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
        }
    }
    if (!renderer) {
        renderer.reset(tw::makeSoftwareRenderer(window));
    }
    return renderer;
}

// A gradient rather than a flat colour, so no renderer can take a shortcut on it.
TexturePtr makeCanvas(SDL_Renderer* renderer, int width, int height) {
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width, height));
    if (!texture) {
        return texture;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 255 / width);
            const auto g = static_cast<std::uint32_t>(y * 255 / height);
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xff000000u | r << 16 | g << 8 | 0x80u;
        }
    }
    if (SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), width * 4) != 0) {
        texture.reset();
    }
    return texture;
}

// from_chars stops at the first character that does not fit, so the end check refuses "10x", and a
// number too large sets ec. Zero is accepted and draws no frames.
bool parseFrames(std::string_view text, long long& frames) {
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, frames);
    return !text.empty() && text.front() != '-' && res.ec == std::errc() && res.ptr == end;
}

// "WxH", each side from 1 to kMaxSide, as the game's --window takes it.
bool parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    const auto side = [](std::string_view part, int& out) {
        const char* end = part.data() + part.size();
        const auto res = std::from_chars(part.data(), end, out);
        return !part.empty() && part.front() != '-' && part.front() != '+' &&
               res.ec == std::errc() && res.ptr == end && out >= 1 && out <= kMaxSide;
    };
    return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 1;
    int width = 540;
    int height = 960;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--frames" && i + 1 < argc && parseFrames(argv[i + 1], frames)) {
            ++i;
        } else if (arg == "--window" && i + 1 < argc && parseSize(argv[i + 1], width, height)) {
            ++i;
        } else {
            std::cerr << "tw_bare_window: usage: tw_bare_window [--frames N] [--window WxH]\n";
            return 2;
        }
    }

    const VideoSubsystem video;
    if (!video.ok()) {
        std::cerr << "tw_bare_window: cannot start SDL video: " << SDL_GetError() << '\n';
        return 1;
    }
    const WindowPtr window(tw::createWindow("Bare window", width, height));
    if (!window) {
        std::cerr << "tw_bare_window: cannot open window: " << SDL_GetError() << '\n';
        return 1;
    }
    const RendererPtr renderer = makeRenderer(window.get());
    if (!renderer) {
        std::cerr << "tw_bare_window: cannot create a renderer: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer.get(), width, height);
    const TexturePtr canvas = makeCanvas(renderer.get(), width, height);
    if (!canvas) {
        std::cerr << "tw_bare_window: cannot create the canvas texture: " << SDL_GetError() << '\n';
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const auto budget = std::chrono::duration<double>(kFrameSeconds);
    for (long long frame = 0; frame < frames; ++frame) {
        const auto start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                return 0;
            }
        }
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopy(renderer.get(), canvas.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        const auto spent = Clock::now() - start;
        if (spent < budget) {
            std::this_thread::sleep_for(budget - spent);
        }
    }
    SDL_RendererInfo info{};
    const bool named = SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name != nullptr;
    std::cout << "tw_bare_window: " << frames << " frames, renderer " << (named ? info.name : "?")
              << ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " with vsync" : "") << '\n';
    return 0;
}
