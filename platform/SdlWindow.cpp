#include "platform/SdlWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/FrameRecorder.h"
#include "platform/RendererChoice.h"
#include "platform/SdlCanvas.h"
#include "platform/SdlHandles.h"
#include "platform/SdlInput.h"
#include "platform/SpriteCache.h"
#include "platform/TextRenderer.h"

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

}  // namespace

struct SdlWindow::Impl {
    Impl(const std::string& title, int width, int height, fs::path assets, std::ostream& out,
         const fs::path& rasterCacheDir);

    bool ok() const { return renderer != nullptr; }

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
};

SdlWindow::Impl::Impl(const std::string& title, int width, int height, fs::path assets,
                      std::ostream& out, const fs::path& rasterCacheDir)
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
    window.reset(createWindow(title.c_str(), width, height));
    if (!window) {
        diag << "SdlWindow: cannot open window: " << SDL_GetError() << '\n';
        return;
    }
    renderer = makeRenderer(window.get(), diag);
    if (!renderer) {
        diag << "SdlWindow: cannot create a renderer: " << SDL_GetError() << '\n';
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
                     std::filesystem::path rasterCacheDir)
    : impl_(std::make_unique<Impl>(title, logicalWidth, logicalHeight, std::move(assetsDir), diag,
                                   rasterCacheDir)) {}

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
    if (impl_->ok() && impl_->input.poll(out)) {
        impl_->canvas->dropTextures();
    }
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
