#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>

#include "platform/LruCache.h"
#include "platform/sdl/CachedTexture.h"
#include "platform/sdl/RasterCache.h"

namespace tw {

// Sprite textures, rasterised from assets/sprites/<name>.svg at the pixel size they land on
// the screen and kept in a least-recently-used cache with a pixel budget. Art that cannot be
// opened or rasterised is reported once and then skipped.
class SpriteCache {
public:
    // `rasters` is where the first frame's rasters are kept between launches.
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir, RasterCache rasters,
                std::ostream& diag);

    // The texture for `name` drawn over width x height logical pixels; null when the art is
    // missing or bad, or the renderer could not make the texture.
    const CachedTexture* texture(std::string_view name, float width, float height);
    void clear();  // the renderer lost its textures
    // Later art is rasterised as needed and not kept on disk: the cache is for start-up.
    void firstFrameShown() { warming_ = false; }

    // Empty when `assetsDir` holds sprites, otherwise what is missing and where.
    static std::string missingArt(const std::filesystem::path& assetsDir);

private:
    int pixelBucket(float outputPixels) const;
    SurfacePtr rasterise(const std::string& svg, int width, int height) const;
    SurfacePtr cachedRaster(const std::string& svg, int width, int height);

    SDL_Renderer* renderer_;
    const std::filesystem::path assetsDir_;
    std::ostream& diag_;
    int maxTexture_;
    RasterCache disk_;
    bool warming_ = true;
    LruCache<CachedTexture> textures_;
    std::set<std::string, std::less<>> bad_;
    std::string key_;  // scratch for cache keys, reused to avoid allocating per draw
};

}  // namespace tw
