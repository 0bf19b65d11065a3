#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/Vec.h"

namespace tw {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Orthographic view: `size` is the half-height of the view in world units.
struct Camera2D {
    Vec2 position;
    float size = 5.0f;
};

// One sprite to draw, in world units. `sprite` names assets/sprites/<sprite>.svg.
struct SpriteDraw {
    std::string_view sprite;
    Vec2 center;
    Vec2 size{1.0f, 1.0f};     // width, height in world units; negative width mirrors
    float rotationDeg = 0.0f;  // counter-clockwise as seen by the camera
    float alpha = 1.0f;
    // Horizontal texture offset in texture widths. Non-zero (or `repeatX`) draws the sprite
    // as a horizontally repeating strip covering the whole view width, shifted by the offset.
    float uvOffsetX = 0.0f;
    bool repeatX = false;
};

enum class TextAlign { Left, Center, Right };

// Text in screen space (logical pixels of the 540x960 portrait canvas).
struct TextDraw {
    std::string_view text;
    Vec2 position;  // anchor point, logical pixels from the top-left
    int pixelSize = 32;
    Color color;
    bool bold = true;
    TextAlign align = TextAlign::Center;
    Color outline{0, 0, 0, 0};  // drawn behind the text when alpha > 0
};

// Raw events from the window, in logical pixels, turned into touches by the engine.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit };
    enum class Key { None, Left, Right, Back, Other };
    Kind kind = Kind::Quit;
    int finger = 0;  // 0 for the mouse; touch fingers numbered from 0 in order of arrival
    Vec2 position;   // logical pixels
    Key key = Key::None;
};

// The desktop window: SDL2 window and renderer with a fixed logical portrait canvas that is
// letterboxed into whatever size the window has. Sprites are rasterised from SVG at the pixel
// size they are drawn at and cached; text is rendered with SDL2_ttf.
class SdlWindow {
public:
    SdlWindow(const std::string& title, int logicalWidth, int logicalHeight,
              std::filesystem::path assetsDir, std::ostream& diag);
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
    int logicalWidth() const;
    int logicalHeight() const;

    void pollEvents(std::vector<InputEvent>& out);  // appends

    void beginFrame(Color clear);
    void drawSprite(const Camera2D& camera, const SpriteDraw& sprite);
    void drawText(const TextDraw& text);
    void drawRect(Vec2 topLeft, Vec2 size, Color color);  // screen space, filled
    void endFrame();                                      // presents

    // Writes what the last frame showed to a PNG file.
    bool saveScreenshot(const std::filesystem::path& file);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
