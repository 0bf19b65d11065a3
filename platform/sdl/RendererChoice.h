#pragma once

// Which SDL renderer draws the window: kept in one header (SDL only) so the bare window
// benchmark makes the very same choice as the game.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

namespace tw {

// What TUMBLEWICK_RENDERER asks for: the accelerated renderer whatever it runs on, SDL's
// software renderer, or (unset, empty or "auto") the faster of the two on this machine.
enum class RendererChoice { Auto, Accelerated, Software };

inline RendererChoice askedRenderer(std::ostream& diag) {
    const char* env = std::getenv("TUMBLEWICK_RENDERER");
    const std::string_view asked = env != nullptr ? env : "";
    if (asked == "accelerated") {
        return RendererChoice::Accelerated;
    }
    if (asked == "software") {
        return RendererChoice::Software;
    }
    if (!asked.empty() && asked != "auto") {
        diag << "SdlWindow: TUMBLEWICK_RENDERER='" << asked
             << "' is not one of auto, accelerated, software; choosing as for auto\n";
    }
    return RendererChoice::Auto;
}

// True when the GL driver's renderer string names a rasteriser that runs on the CPU (Mesa's
// llvmpipe, softpipe, swrast).
inline bool namesCpuRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::string_view kCpuRasterisers[] = {"llvmpipe", "softpipe", "swrast"};
    return std::any_of(
        std::begin(kCpuRasterisers), std::end(kCpuRasterisers),
        [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// Asks the GL driver what it draws with, through a bare context: much cheaper than making
// SDL's GL renderer (which compiles its shaders) only to throw it away.
inline bool glRunsOnCpu(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    const bool cpu = name != nullptr && namesCpuRasteriser(reinterpret_cast<const char*>(name));
    SDL_GL_DeleteContext(context);
    return cpu;
}

// The window is made ready for GL unless software is asked for, so it can be asked.
inline Uint32 windowFlags() {
    std::ostream none(nullptr);
    const Uint32 base = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    return askedRenderer(none) == RendererChoice::Software ? base : base | SDL_WINDOW_OPENGL;
}

// A window at the centre of the screen, made ready for GL where the driver has it (SDL's
// invisible drivers have none). `extraFlags` adds to the usual ones (SDL_WINDOW_HIDDEN).
inline SDL_Window* createWindow(const char* title, int width, int height, Uint32 extraFlags = 0) {
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, windowFlags() | extraFlags);
    if (window == nullptr) {
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, (windowFlags() | extraFlags) & ~SDL_WINDOW_OPENGL);
    }
    return window;
}

// True when the window should go straight to the software renderer: asked for, or the GL
// under the accelerated renderer would be a CPU rasteriser (there SDL's software renderer
// draws the same picture for a fraction of the CPU time and memory).
inline bool softwareRendererFits(SDL_Window* window, std::ostream& diag) {
    switch (askedRenderer(diag)) {
        case RendererChoice::Software:
            return true;
        case RendererChoice::Accelerated:
            return false;
        case RendererChoice::Auto:
            break;
    }
#if defined(__EMSCRIPTEN__)
    // In a browser the canvas's WebGL is the accelerated path, and the probe would delete
    // its context, which also takes every event handler off the canvas (touches are lost).
    (void)window;
    return false;
#else
    return glRunsOnCpu(window);
#endif
}

// SDL's software renderer drawing into the window's own pixels (X11 shared memory): SDL would
// otherwise show the software picture through a GL texture, on the same CPU rasteriser.
inline SDL_Renderer* makeSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace tw
