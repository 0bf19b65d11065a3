#include "platform/sdl/SdlWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/sdl/FrameRecorder.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/WindowPlacer.h"

#include <nlohmann/json.hpp>

namespace tw {

namespace {

namespace fs = std::filesystem;

// SDL falls back to drivers that draw into memory when there is no display. Such a window
// runs the game invisibly, so it is only used when SDL_VIDEODRIVER names it.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

bool videoDriverRequested(std::string_view driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view asked = hint != nullptr ? hint : "";
    while (!asked.empty()) {
        const std::size_t comma = std::min(asked.find(','), asked.size());
        const std::string name(asked.substr(0, comma));
        if (SDL_strcasecmp(name.c_str(), std::string(driver).c_str()) == 0) {
            return true;
        }
        asked.remove_prefix(std::min(comma + 1, asked.size()));
    }
    return false;
}

// The leak checker runs at exit and scans the statics of the libraries still loaded. GL
// drivers keep one-time set-up data in theirs and are unloaded when SDL closes the display,
// which turns that data into false leaks with unnamed frames. Sanitizer builds keep every
// library loaded until exit so the checker sees what is still referenced.
void keepLibrariesLoadedForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                // NOLOAD only takes another reference on what is there; it is never released.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

// Vsync first, then without, then software; where OpenGL is a CPU rasteriser, software
// straight away.
RendererPtr makeRenderer(SDL_Window* window, std::ostream& diag) {
    RendererPtr renderer;
    if (!softwareRendererFits(window, diag)) {
        renderer.reset(
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer) {
            renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
        }
        if (!renderer) {
            // No GPU (e.g. a virtual framebuffer): draw in software rather than not at all.
            diag << "SdlWindow: no accelerated renderer (" << SDL_GetError()
                 << "), using the software renderer\n";
        }
    }
    keepLibrariesLoadedForLeakCheck();  // a GL driver, if any, is in by now
    if (!renderer) {
        renderer.reset(makeSoftwareRenderer(window));
    }
    return renderer;
}

// The bird, as the desktop shows the game in its task bar and window list.
void setWindowIcon(SDL_Window* window, const fs::path& assets) {
    constexpr int kIconPixels = 128;
    const RwPtr rw(SDL_RWFromFile((assets / "sprites" / "character.svg").c_str(), "rb"));
    const SurfacePtr icon(rw ? IMG_LoadSizedSVG_RW(rw.get(), kIconPixels, kIconPixels) : nullptr);
    if (icon) {
        SDL_SetWindowIcon(window, icon.get());
    }
}

// F11, and Alt with Enter, as desktop programs have them.
bool isFullScreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 ||
           ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

}  // namespace

struct SdlWindow::Impl {
    Impl(const std::string& title, int width, int height, fs::path assets, std::ostream& out,
         const fs::path& rasterCacheDir, const WindowRequest& request);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool ok() const { return renderer != nullptr; }
    // Takes the full-screen keys out of SDL's queue before the game sees them (Alt+Enter is
    // no Enter for the focused button), wherever the event came from.
    static int takeFullScreenKeys(void* self, SDL_Event* event);
    void toggleFullScreen();

    std::ostream& diag;
    const int logicalW;
    const int logicalH;
    bool noDisplay = false;
    // First, so the rasters kept by the last launch are read while SDL sets up.
    RasterCache rasters;

    // Declared before everything holding SDL objects so it is torn down last.
    VideoSubsystem video;
    TtfLibrary ttf;
    WindowPtr window;
    RendererPtr renderer;
    std::optional<SdlCanvas> canvas;  // made once there is a renderer to draw with
    SdlInput input{logicalW, logicalH};
    FrameRecorder recorder{diag};
    std::optional<WindowPlacer> placer;
    std::atomic<int> fullScreenPresses{0};  // the filter may run on any thread that pushes
    bool filtering = false;
    Trace* trace = nullptr;
    const Time* time = nullptr;
};

SdlWindow::Impl::~Impl() {
    // Only our own: a window opened after this one has put its own in.
    SDL_EventFilter filter = nullptr;
    void* owner = nullptr;
    if (filtering && SDL_GetEventFilter(&filter, &owner) == SDL_TRUE && owner == this) {
        SDL_SetEventFilter(nullptr, nullptr);
    }
}

int SdlWindow::Impl::takeFullScreenKeys(void* self, SDL_Event* event) {
    if ((event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) || !isFullScreenKey(event->key)) {
        return 1;
    }
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
        static_cast<Impl*>(self)->fullScreenPresses.fetch_add(1);
    }
    return 0;
}

void SdlWindow::Impl::toggleFullScreen() {
    placer->toggleFullScreen();
    if (trace != nullptr && trace->enabled()) {
        trace->line(nlohmann::json{
            {"event", "full_screen"}, {"frame", time->frameCount()}, {"on", placer->fullScreen()}}
                        .dump());
    }
}

SdlWindow::Impl::Impl(const std::string& title, int width, int height, fs::path assets,
                      std::ostream& out, const fs::path& rasterCacheDir,
                      const WindowRequest& request)
    : diag(out),
      logicalW(width),
      logicalH(height),
      rasters(RasterCache::readingAhead(rasterCacheDir)) {
    if (!video.ok()) {
        diag << "SdlWindow: cannot start SDL video: " << SDL_GetError() << '\n';
        noDisplay = true;
        return;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && showsNothing(driver) && !videoDriverRequested(driver)) {
        diag << "SdlWindow: SDL found only its '" << driver
             << "' video driver, which shows nothing (SDL_VIDEODRIVER=" << driver
             << " allows it)\n";
        noDisplay = true;
        return;
    }
    if (width <= 0 || height <= 0) {
        diag << "SdlWindow: invalid logical size " << width << 'x' << height << '\n';
        return;
    }
    // Hidden until it has its size and place, so that it never shows off the screen.
    window.reset(createWindow(title.c_str(), width, height, SDL_WINDOW_HIDDEN));
    if (!window) {
        diag << "SdlWindow: cannot open window: " << SDL_GetError() << '\n';
        return;
    }
    setWindowIcon(window.get(), assets);
    placer.emplace(window.get(), width, height, request);
    SDL_SetEventFilter(&Impl::takeFullScreenKeys, this);
    filtering = true;
    renderer = makeRenderer(window.get(), diag);
    if (!renderer) {
        diag << "SdlWindow: cannot create a renderer: " << SDL_GetError() << '\n';
        placer.reset();
        window.reset();
        return;
    }
    if (SDL_RenderSetLogicalSize(renderer.get(), width, height) != 0) {
        diag << "SdlWindow: cannot set logical size: " << SDL_GetError() << '\n';
    }
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    if (!ttf.ok()) {
        diag << "SdlWindow: cannot start SDL_ttf, text disabled: " << TTF_GetError() << '\n';
    }
    canvas.emplace(renderer.get(), width, height, assets, std::move(rasters), ttf.ok(), diag);
}

SdlWindow::SdlWindow(const std::string& title, int logicalWidth, int logicalHeight,
                     std::filesystem::path assetsDir, std::ostream& diag,
                     std::filesystem::path rasterCacheDir, const WindowRequest& request)
    : impl_(std::make_unique<Impl>(title, logicalWidth, logicalHeight, std::move(assetsDir), diag,
                                   rasterCacheDir, request)) {}

SdlWindow::~SdlWindow() = default;

SdlWindow::Status SdlWindow::status() const {
    if (impl_->ok()) {
        return Status::Open;
    }
    return impl_->noDisplay ? Status::NoDisplay : Status::Failed;
}

bool SdlWindow::ok() const {
    return impl_->ok();
}

std::string SdlWindow::missingAssets(const std::filesystem::path& assetsDir) {
    if (std::string sprites = SpriteCache::missingArt(assetsDir); !sprites.empty()) {
        return sprites;
    }
    return TextRenderer::missingFonts(assetsDir);
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (!impl_->ok() || SDL_GetRendererInfo(impl_->renderer.get(), &info) != 0 ||
        info.name == nullptr) {
        return {};
    }
    return info.name;
}

int SdlWindow::logicalWidth() const {
    return impl_->logicalW;
}

int SdlWindow::logicalHeight() const {
    return impl_->logicalH;
}

void SdlWindow::pollEvents(std::vector<InputEvent>& out) {
    if (!impl_->ok()) {
        return;
    }
    if (impl_->input.poll(out)) {
        impl_->canvas->dropTextures();
    }
    for (int n = impl_->fullScreenPresses.exchange(0); n > 0; --n) {
        impl_->toggleFullScreen();
    }
}

void SdlWindow::toggleFullScreen() {
    if (impl_->ok()) {
        impl_->toggleFullScreen();
    }
}

std::optional<WindowPlacement> SdlWindow::placement() const {
    if (!impl_->placer) {
        return std::nullopt;
    }
    return impl_->placer->placement();
}

void SdlWindow::traceTo(Trace& trace, const Time& time) {
    impl_->trace = &trace;
    impl_->time = &time;
    if (!impl_->placer || !trace.enabled()) {
        return;
    }
    const WindowPlacement p = impl_->placer->placement();
    trace.line(nlohmann::json{{"event", "window"},
                              {"frame", time.frameCount()},
                              {"x", p.rect.x},
                              {"y", p.rect.y},
                              {"width", p.rect.width},
                              {"height", p.rect.height},
                              {"full_screen", p.fullScreen},
                              {"dpi", impl_->placer->dpi()},
                              {"placed", WindowPlacer::name(impl_->placer->choice())}}
                   .dump());
}

void SdlWindow::beginFrame(Color clear) {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.begin(clear);
    impl_->canvas->clear(clear);
}

void SdlWindow::drawSprite(const Camera2D& camera, const SpriteDraw& sprite) {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.sprite(camera, sprite);
    impl_->canvas->sprite(camera, sprite);
}

void SdlWindow::drawText(const TextDraw& text) {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.text(text);
    impl_->canvas->text(text);
}

void SdlWindow::drawRect(Vec2 topLeft, Vec2 size, Color color) {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.rect(topLeft, size, color);
    impl_->canvas->rect(topLeft, size, color);
}

void SdlWindow::drawScreenSprite(const UiDraw& draw) {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.screenSprite(draw);
    impl_->canvas->screenSprite(draw);
}

void SdlWindow::endFrame() {
    if (!impl_->ok()) {
        return;
    }
    impl_->recorder.end();
    SDL_RenderPresent(impl_->renderer.get());
    impl_->canvas->firstFrameShown();
}

bool SdlWindow::saveScreenshot(const std::filesystem::path& file) {
    if (!impl_->ok()) {
        impl_->diag << "SdlWindow: no window, no screenshot written\n";
        return false;
    }
    return impl_->recorder.screenshot(*impl_->canvas, file);
}

}  // namespace tw
