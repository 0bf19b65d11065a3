#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "platform/DrawTypes.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextRenderer.h"

namespace tw {

// The draws onto the renderer's logical canvas: world sprites through a camera (plain or as
// a repeating strip), screen-space fills, tinted sprites and text. Art that is missing is
// outlined in magenta so it shows up rather than vanishing. What covers everything under it
// (opaque fills, opaque art drawn upright at full alpha) is drawn without blending, which a
// CPU renderer does several times faster.
class SdlCanvas {
public:
    // `rasters` keeps the first frame's rasters between launches.
    SdlCanvas(SDL_Renderer* renderer, int logicalWidth, int logicalHeight,
              const std::filesystem::path& assetsDir, RasterCache rasters, bool textEnabled,
              std::ostream& diag);

    void clear(Color color);
    void sprite(const Camera2D& camera, const SpriteDraw& draw);
    void text(const TextDraw& draw);
    void rect(Vec2 topLeft, Vec2 size, Color color);  // filled
    void screenSprite(const UiDraw& draw);            // tinted, the left `fill` part
    void dropTextures();                              // the renderer lost them
    void firstFrameShown() { sprites_.firstFrameShown(); }

    // The whole window as shown, letterbox bars included; null when it cannot be read.
    SurfacePtr readPixels();

private:
    void strip(const SpriteDraw& draw, float centerX, float centerY, float width, float height,
               std::uint8_t alpha);

    SDL_Renderer* renderer_;
    const int logicalW_;
    const int logicalH_;
    SpriteCache sprites_;
    TextRenderer text_;
};

}  // namespace tw
