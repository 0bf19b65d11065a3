#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/LruCache.h"
#include "platform/sdl/CachedTexture.h"
#include "platform/sdl/RasterCache.h"

namespace tw {

// Lets the maps below be searched with a string_view, no key string made per draw.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A sprite's texture for one draw, and whether it has the draw's exact size in output pixels
// (then the draw is a plain copy, no scaling).
struct SpriteTexture {
    const CachedTexture* art = nullptr;
    bool exact = false;
};

// Sprite textures, rasterised from assets/sprites/<name>.svg at exactly the pixel size they
// land on the screen and kept in a least-recently-used cache with a pixel budget, so a draw
// in steady state is a copy. A size asked for the first time while the sprite has textures of
// other sizes (an animated scale) is drawn from the nearest of them at least half as big;
// only a size asked for again in a later frame, or with nothing near enough, is rasterised. Art
// that cannot be opened or rasterised is reported once and then skipped.
class SpriteCache {
public:
    // `rasters` is where the first frame's rasters are kept between launches.
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path assetsDir, RasterCache rasters,
                std::ostream& diag);

    // The texture for `name` drawn over width x height logical pixels; no art when the art is
    // missing or bad, or the renderer could not make the texture.
    SpriteTexture texture(std::string_view name, float width, float height);
    void clear();  // the renderer lost its textures
    void nextFrame() { ++frame_; }
    // Later art is rasterised as needed and not kept on disk: the cache is for start-up.
    void firstFrameShown() { warming_ = false; }

    // The side in output pixels a texture drawn over `outputPixels` is rasterised at.
    int pixelSide(float outputPixels) const;

    // Empty when `assetsDir` holds sprites, otherwise what is missing and where.
    static std::string missingArt(const std::filesystem::path& assetsDir);

private:
    struct Size {
        int width;
        int height;
    };
    const CachedTexture* rasteriseNew(std::string_view name, Size size);
    const CachedTexture* nearest(std::string_view name, Size size);
    bool worthRasterising(Size size);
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
    std::uint64_t frame_ = 0;
    // The sizes each sprite has textures at (some may have been evicted since).
    std::unordered_map<std::string, std::vector<Size>, StringHash, std::equal_to<>> sizes_;
    // The frame each uncached key was last asked for in.
    std::unordered_map<std::string, std::uint64_t, StringHash, std::equal_to<>> asked_;
};

}  // namespace tw
