#include "platform/sdl/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tw {

namespace {

constexpr int kMaxStripTiles = 1024;

std::uint8_t unitToByte(float v) {
    if (!(v > 0.0f)) {
        return 0;  // also NaN
    }
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void drawMissing(SDL_Renderer* renderer, const SDL_FRect& box) {
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderDrawRectF(renderer, &box);
}

// Fills a rectangle (the whole canvas for null), blending only where the colour lets what is
// under it show through.
void fill(SDL_Renderer* renderer, const SDL_FRect* box, Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    if (color.a == 255) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    }
    if (box != nullptr) {
        SDL_RenderFillRectF(renderer, box);
    } else {
        SDL_RenderFillRect(renderer, nullptr);
    }
    if (color.a == 255) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
}

// Copies are blended unless the art is opaque and lands upright at full alpha: a turned
// copy has see-through corners even when the art has none.
void chooseBlend(const CachedTexture& art, std::uint8_t alpha, bool upright) {
    const bool cover = art.opaque && alpha == 255 && upright;
    SDL_SetTextureBlendMode(art.texture.get(), cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A plain copy goes straight to the frame. Art that is turned or mirrored is drawn as two
// textured triangles rather than with SDL_RenderCopyEx, whose software path places it without
// the letterbox's offset and scale: in a window wider than 9:16 the windmill's sails drifted
// off their tower. Triangles take the same path as every other draw.
void copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FRect& dst, double angle,
          SDL_RendererFlip flip, std::uint8_t alpha) {
    if (angle == 0.0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
        return;
    }
    const float radians = static_cast<float>(angle * 3.14159265358979323846 / 180.0);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float cx = dst.x + 0.5f * dst.w;
    const float cy = dst.y + 0.5f * dst.h;
    const float u0 = (flip & SDL_FLIP_HORIZONTAL) != 0 ? 1.0f : 0.0f;
    const float v0 = (flip & SDL_FLIP_VERTICAL) != 0 ? 1.0f : 0.0f;
    // The centre and the corners clockwise from the top left; y grows downwards, so a positive
    // angle turns the art clockwise on screen, as SDL's angle does. Four triangles round the
    // centre, not two: the software renderer turns a two-triangle rectangle back into a copy
    // (and a mirrored one into the misplaced copy above).
    // The fan's centre is a third of a pixel off the middle, so no pixel falls exactly on the
    // point where the four triangles meet (the rasteriser would leave it to none of them).
    const float corner[5][2] = {
        {0.33f / dst.w, 0.21f / dst.h}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    SDL_Vertex v[5];
    for (int i = 0; i < 5; ++i) {
        const float x = corner[i][0] * dst.w;
        const float y = corner[i][1] * dst.h;
        v[i].position = {cx + x * c - y * s, cy + x * s + y * c};
        v[i].color = {255, 255, 255, alpha};  // the texture's own alpha mod is not used here
        const float u = 0.5f + corner[i][0];
        const float w = 0.5f + corner[i][1];
        v[i].tex_coord = {u0 != 0.0f ? 1.0f - u : u, v0 != 0.0f ? 1.0f - w : w};
    }
    static constexpr int kIndices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    SDL_RenderGeometry(renderer, texture, v, 5, kIndices, 12);
}

// A side of `pixels` output pixels in logical units, a quarter pixel long: the software
// renderer cuts a scaled box to whole pixels, and this lands it on the texture's own size, so
// the copy is not scaled.
float exactSide(int pixels, float scale) {
    return (static_cast<float>(pixels) + 0.25f) / scale;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, int logicalWidth, int logicalHeight,
                     const std::filesystem::path& assetsDir, RasterCache rasters, bool textEnabled,
                     std::ostream& diag)
    : renderer_(renderer),
      logicalW_(logicalWidth),
      logicalH_(logicalHeight),
      sprites_(renderer, assetsDir, std::move(rasters), diag),
      text_(renderer, assetsDir, textEnabled, diag) {}

void SdlCanvas::dropTextures() {
    sprites_.clear();
    text_.clear();
}

SurfacePtr SdlCanvas::readPixels() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SurfacePtr shot(w > 0 && h > 0
                        ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24)
                        : nullptr);
    if (!shot) {
        return nullptr;
    }
    // Reading is clipped to the viewport; drop the logical size for a moment so the picture
    // has the letterbox bars too, as the window shows it.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                           shot->pitch) == 0;
    SDL_RenderSetLogicalSize(renderer_, logicalW_, logicalH_);
    if (!read) {
        return nullptr;
    }
    return shot;
}

void SdlCanvas::clear(Color color) {
    sprites_.nextFrame();
    // RenderClear covers the whole window, bars included: clear black, then fill the canvas.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    fill(renderer_, nullptr, {color.r, color.g, color.b, 255});
}

void SdlCanvas::sprite(const Camera2D& camera, const SpriteDraw& draw) {
    if (!(camera.size > 0.0f)) {
        return;
    }
    const float ppu = static_cast<float>(logicalH_) / (2.0f * camera.size);
    const float cx =
        0.5f * static_cast<float>(logicalW_) + (draw.center.x - camera.position.x) * ppu;
    const float cy =
        0.5f * static_cast<float>(logicalH_) - (draw.center.y - camera.position.y) * ppu;
    const float w = std::abs(draw.size.x) * ppu;
    const float h = std::abs(draw.size.y) * ppu;
    const std::uint8_t alpha = unitToByte(draw.alpha);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(w >= 0.5f) || !(h >= 0.5f) || alpha == 0) {
        return;
    }
    if (draw.repeatX || draw.uvOffsetX != 0.0f) {
        strip(draw, cx, cy, w, h, alpha);
        return;
    }
    // Skip what cannot be seen, so off-screen sprites are never rasterised.
    const float reach = 0.5f * std::hypot(w, h);
    if (cx + reach < 0.0f || cx - reach > static_cast<float>(logicalW_) || cy + reach < 0.0f ||
        cy - reach > static_cast<float>(logicalH_)) {
        return;
    }
    SDL_FRect dst{cx - 0.5f * w, cy - 0.5f * h, w, h};
    const auto [art, exact] = sprites_.texture(draw.sprite, w, h);
    if (art == nullptr) {
        drawMissing(renderer_, dst);
        return;
    }
    if (exact) {
        const Vec2 scale = outputScale(renderer_);
        dst.w = exactSide(art->width, scale.x);
        dst.h = exactSide(art->height, scale.y);
        dst.x = cx - 0.5f * static_cast<float>(art->width) / scale.x;
        dst.y = cy - 0.5f * static_cast<float>(art->height) / scale.y;
    }
    SDL_Texture* texture = art->texture.get();
    chooseBlend(*art, alpha, draw.rotationDeg == 0.0f);
    int flip = SDL_FLIP_NONE;
    if (draw.size.x < 0.0f) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (draw.size.y < 0.0f) {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_SetTextureAlphaMod(texture, alpha);
    // World rotation is counter-clockwise; SDL's angle turns clockwise on screen.
    copy(renderer_, texture, dst, -static_cast<double>(draw.rotationDeg),
         static_cast<SDL_RendererFlip>(flip), alpha);
}

void SdlCanvas::strip(const SpriteDraw& draw, float centerX, float centerY, float width,
                      float height, std::uint8_t alpha) {
    const float top = centerY - 0.5f * height;
    if (top > static_cast<float>(logicalH_) || top + height < 0.0f) {
        return;
    }
    // Tiles too thin to matter would otherwise mean thousands of copies.
    const float tile = std::max(width, static_cast<float>(logicalW_) / kMaxStripTiles);
    const float shift = draw.uvOffsetX - std::floor(draw.uvOffsetX);
    // With no offset one tile sits where the plain sprite would; the offset slides the
    // texture left, then tiles fill the view on both sides.
    float x = centerX - 0.5f * tile - shift * tile;
    x -= std::ceil(x / tile) * tile;
    const auto [art, exact] = sprites_.texture(draw.sprite, tile, height);
    SDL_Texture* texture = art != nullptr ? art->texture.get() : nullptr;
    const SDL_RendererFlip flip = draw.size.x < 0.0f ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (art != nullptr) {
        chooseBlend(*art, alpha, true);
        SDL_SetTextureAlphaMod(texture, alpha);
    }
    if (exact) {
        // Tiles of the texture's own size on whole output pixels: each one a copy, and the
        // next starts on the pixel after the last one ends.
        const Vec2 scale = outputScale(renderer_);
        const float h = exactSide(art->height, scale.y);
        for (int px = static_cast<int>(std::floor(x * scale.x));
             static_cast<float>(px) < static_cast<float>(logicalW_) * scale.x; px += art->width) {
            // The renderer cuts towards zero: a tile starting left of the canvas is moved a
            // pixel further left so that it still ends where the next one starts.
            const float at = (static_cast<float>(px) + (px >= 0 ? 0.25f : -0.75f)) / scale.x;
            const SDL_FRect dst{at, top, exactSide(art->width, scale.x), h};
            copy(renderer_, texture, dst, 0.0, flip, alpha);
        }
        return;
    }
    for (; x < static_cast<float>(logicalW_); x += tile) {
        const SDL_FRect dst{x, top, tile, height};
        if (texture == nullptr) {
            drawMissing(renderer_, dst);
        } else {
            copy(renderer_, texture, dst, 0.0, flip, alpha);
        }
    }
}

void SdlCanvas::text(const TextDraw& draw) {
    text_.draw(draw);
}

void SdlCanvas::rect(Vec2 topLeft, Vec2 size, Color color) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || color.a == 0) {
        return;
    }
    const SDL_FRect box{topLeft.x, topLeft.y, size.x, size.y};
    fill(renderer_, &box, color);
}

void SdlCanvas::screenSprite(const UiDraw& draw) {
    const float w = draw.rect.size.x;
    const float h = draw.rect.size.y;
    const float fill = std::clamp(draw.fill, 0.0f, 1.0f);
    if (!(w >= 0.5f) || !(h >= 0.5f) || fill <= 0.0f || draw.color.a == 0) {
        return;
    }
    SDL_FRect dst{draw.rect.topLeft.x, draw.rect.topLeft.y, w * fill, h};
    const auto [art, exact] = sprites_.texture(draw.sprite, w, h);
    if (art == nullptr) {
        drawMissing(renderer_, dst);
        return;
    }
    SDL_Texture* texture = art->texture.get();
    chooseBlend(*art, draw.color.a, true);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(art->width * fill))),
                       art->height};
    if (exact) {
        const Vec2 scale = outputScale(renderer_);
        dst.w = exactSide(src.w, scale.x);
        dst.h = exactSide(src.h, scale.y);
    }
    // The texture is shared with every other use of the sprite: tint it for this copy only.
    SDL_SetTextureColorMod(texture, draw.color.r, draw.color.g, draw.color.b);
    SDL_SetTextureAlphaMod(texture, draw.color.a);
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
}

}  // namespace tw
