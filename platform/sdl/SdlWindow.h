#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DrawTypes.h"
#include "platform/Input.h"
#include "platform/WindowPlacement.h"

namespace tw {

class Time;
class Trace;

// The desktop window: SDL2 window and renderer with a fixed logical portrait canvas that is
// letterboxed into whatever size the window has. Where the only OpenGL is a CPU rasteriser it
// draws with SDL's software renderer instead (TUMBLEWICK_RENDERER can force either). Sprites
// are rasterised from SVG at the pixel size they are drawn at and cached; text is rendered
// with SDL2_ttf.
class SdlWindow {
public:
    // `rasterCacheDir` keeps the first frame's sprite rasters between launches (empty: none).
    // `request` says how big the window opens (by default exactly the canvas's size). F11
    // and Alt+Enter take it in and out of full screen.
    SdlWindow(const std::string& title, int logicalWidth, int logicalHeight,
              std::filesystem::path assetsDir, std::ostream& diag,
              std::filesystem::path rasterCacheDir = {}, const WindowRequest& request = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Why there is no window. NoDisplay: SDL found nothing to show a window on, or only a
    // driver that draws invisibly ("offscreen", "dummy") without SDL_VIDEODRIVER asking for it.
    enum class Status { Open, NoDisplay, Failed };
    Status status() const;
    bool ok() const;  // false when no window could be opened (message already on diag)

    // What the window would draw without: the sprites folder in `assetsDir` and the fonts
    // (looked for in `assetsDir`/fonts, then the system folder). Empty when all is there,
    // otherwise one line saying what is missing and where it was looked for.
    static std::string missingAssets(const std::filesystem::path& assetsDir);
    // The SDL renderer drawing the window ("software", "opengl", ...); empty without one.
    std::string rendererName() const;
    int logicalWidth() const;
    int logicalHeight() const;

    void pollEvents(std::vector<InputEvent>& out);  // appends

    // Where the player has the window now (while full screen, where it was before), to be
    // opened there next time; nothing without a window.
    std::optional<WindowPlacement> placement() const;
    // What F11 and Alt+Enter do (traced), for a key that reaches the game by another way
    // than SDL's event queue.
    void toggleFullScreen();
    // Writes the window's first size to `trace` at once, and each change of full screen from
    // then on, stamped with `time`'s frame.
    void traceTo(Trace& trace, const Time& time);

    void beginFrame(Color clear);
    void drawSprite(const Camera2D& camera, const SpriteDraw& sprite);
    void drawText(const TextDraw& text);
    void drawRect(Vec2 topLeft, Vec2 size, Color color);  // screen space, filled
    void drawScreenSprite(const UiDraw& draw);            // screen space, tinted, filled
    void endFrame();                                      // presents

    // Writes what the last frame showed to a PNG file.
    bool saveScreenshot(const std::filesystem::path& file);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
