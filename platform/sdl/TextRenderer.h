#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/DrawTypes.h"
#include "platform/LruCache.h"
#include "platform/sdl/CachedTexture.h"

namespace tw {

// Text through SDL2_ttf in the DejaVu faces (regular and bold), outlined on request. Text is
// rendered at output resolution and kept as textures in a least-recently-used cache; the
// opened fonts are cached too. A face that cannot be found or opened is reported once and
// its text is skipped.
class TextRenderer {
public:
    // `enabled` is false when SDL_ttf did not start: then nothing is drawn.
    TextRenderer(SDL_Renderer* renderer, std::filesystem::path assetsDir, bool enabled,
                 std::ostream& diag);

    void draw(const TextDraw& text);  // screen space, around its anchor
    void clear();                     // the renderer lost its textures

    // Empty when both faces are there (`assetsDir`/fonts, then the system folder), otherwise
    // which one is missing and where it was looked for.
    static std::string missingFonts(const std::filesystem::path& assetsDir);
    // The face text is drawn in (`assetsDir`/fonts first, then the system folder); empty when
    // there is none.
    static std::filesystem::path findFont(const std::filesystem::path& assetsDir, bool bold);

private:
    CachedTexture* texture(const TextDraw& draw, int pixelSize, int outlinePixels);
    TTF_Font* font(int pixelSize, bool bold, int outlinePixels);
    const std::filesystem::path* fontFile(bool bold);

    SDL_Renderer* renderer_;
    const std::filesystem::path assetsDir_;
    const bool enabled_;
    std::ostream& diag_;
    LruCache<CachedTexture> texts_;
    LruCache<FontPtr> fonts_;
    std::array<bool, 2> fontResolved_{};
    std::array<bool, 2> fontBroken_{};
    std::array<std::filesystem::path, 2> fontPaths_;
    std::string key_;  // scratch for cache keys, reused to avoid allocating per draw
};

}  // namespace tw
