#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>

namespace tw {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSpriteCacheSize = 256;
constexpr std::size_t kSpritePixelBudget = 24u << 20;  // about 96 MB of RGBA
constexpr int kDefaultMaxTexture = 4096;
// Art whose aspect misses the box's by more than this is rasterised to cover the box and then
// resampled to it, so the stretched axis is not blurred.
constexpr int kAspectSlack = 1;
// A size asked for again within this many frames is one to keep; one asked for only once (a
// frame of an animated scale) is drawn from the nearest texture the sprite has.
constexpr std::uint64_t kSettleFrames = 30;
constexpr std::size_t kAskedLimit = 512;
constexpr std::size_t kSizesPerSprite = 16;

int maxTextureSide(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        return std::min(info.max_texture_width, info.max_texture_height);
    }
    return kDefaultMaxTexture;
}

// Opaque art can be copied without blending, which costs far less on a CPU renderer.
bool isOpaque(SDL_Surface& surface) {
    if (surface.format == nullptr || surface.format->BytesPerPixel != 4) {
        return false;
    }
    const std::uint32_t mask = surface.format->Amask;
    if (mask == 0) {
        return true;
    }
    if (SDL_MUSTLOCK(&surface)) {
        return false;  // not worth locking for: blending is always right
    }
    const auto* bytes = static_cast<const unsigned char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] & mask) != mask) {
                return false;
            }
        }
    }
    return true;
}

// The raster resampled to exactly width x height, once, so each draw of it is a copy; the
// raster itself when it has that size already.
SurfacePtr resampled(SurfacePtr raster, int width, int height) {
    if (!raster || (raster->w == width && raster->h == height)) {
        return raster;
    }
    SurfacePtr exact(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, raster->format->format));
    if (!exact || SDL_SoftStretchLinear(raster.get(), nullptr, exact.get(), nullptr) != 0) {
        return raster;  // drawn scaled, as before: still the right picture
    }
    return exact;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, fs::path assetsDir, RasterCache rasters,
                         std::ostream& diag)
    : renderer_(renderer),
      assetsDir_(std::move(assetsDir)),
      diag_(diag),
      maxTexture_(maxTextureSide(renderer)),
      disk_(std::move(rasters)),
      textures_(kSpriteCacheSize, kSpritePixelBudget) {}

void SpriteCache::clear() {
    textures_.clear();
    sizes_.clear();
    asked_.clear();
}

std::string SpriteCache::missingArt(const fs::path& assetsDir) {
    std::error_code ec;
    const fs::path sprites = assetsDir / "sprites";
    for (fs::directory_iterator it(sprites, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".svg") {
            return {};
        }
    }
    return "no sprites (*.svg) in " + sprites.string();
}

int SpriteCache::pixelSide(float outputPixels) const {
    const float capped = std::clamp(outputPixels, 1.0f, static_cast<float>(maxTexture_));
    return std::clamp(static_cast<int>(std::lround(capped)), 1, maxTexture_);
}

SpriteTexture SpriteCache::texture(std::string_view name, float width, float height) {
    if (bad_.contains(name)) {
        return {};
    }
    // Rasterise at the size it lands on the screen, so a big window gets sharp art and a
    // draw is a copy.
    const Vec2 scale = outputScale(renderer_);
    const Size size{pixelSide(width * scale.x), pixelSide(height * scale.y)};
    key_.assign(name);
    key_.push_back('\0');
    appendKeyNumber(key_, size.width);
    appendKeyNumber(key_, size.height);
    if (const CachedTexture* hit = textures_.find(key_)) {
        return {hit, hit->width == size.width && hit->height == size.height};
    }
    if (!worthRasterising(size)) {
        if (const CachedTexture* near = nearest(name, size)) {
            return {near, false};
        }
    }
    const CachedTexture* made = rasteriseNew(name, size);
    return {made, made != nullptr && made->width == size.width && made->height == size.height};
}

// At start-up every size is made (the first frame must be right and is kept on disk), and a
// sprite with no texture yet has nothing else to be drawn from; otherwise a size is made when
// it was asked for in an earlier frame not long ago.
bool SpriteCache::worthRasterising(Size) {
    if (warming_) {
        return true;
    }
    if (asked_.size() > kAskedLimit) {
        std::erase_if(asked_,
                      [this](const auto& entry) { return frame_ - entry.second > kSettleFrames; });
        if (asked_.size() > kAskedLimit) {
            asked_.clear();
        }
    }
    const auto it = asked_.find(key_);
    if (it == asked_.end()) {
        asked_.emplace(key_, frame_);
        return false;
    }
    const bool settled = it->second < frame_ && frame_ - it->second <= kSettleFrames;
    it->second = frame_;
    return settled;
}

const CachedTexture* SpriteCache::nearest(std::string_view name, Size size) {
    const auto it = sizes_.find(name);
    if (it == sizes_.end()) {
        return nullptr;
    }
    const std::string wanted = key_;  // the look-ups below reuse the scratch key
    const CachedTexture* best = nullptr;
    int bestGap = 0;
    std::vector<Size>& kept = it->second;
    for (auto s = kept.begin(); s != kept.end();) {
        key_.assign(name);
        key_.push_back('\0');
        appendKeyNumber(key_, s->width);
        appendKeyNumber(key_, s->height);
        const CachedTexture* art = textures_.find(key_);
        if (art == nullptr) {
            s = kept.erase(s);  // evicted
            continue;
        }
        // Less than half the size would show blurred: then a texture of this size is made.
        const bool sharpEnough = 2 * s->width >= size.width && 2 * s->height >= size.height;
        const int gap = std::abs(s->width - size.width) + std::abs(s->height - size.height);
        if (sharpEnough && (best == nullptr || gap < bestGap)) {
            best = art;
            bestGap = gap;
        }
        ++s;
    }
    key_ = wanted;
    return best;
}

const CachedTexture* SpriteCache::rasteriseNew(std::string_view name, Size size) {
    const fs::path file = assetsDir_ / "sprites" / (std::string(name) + ".svg");
    const auto reject = [&](std::string_view why) -> const CachedTexture* {
        diag_ << "SdlWindow: sprite '" << name << "' (" << file.string() << "): " << why << '\n';
        bad_.emplace(name);
        return nullptr;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return reject("cannot open");
    }
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The SVG parser accepts any bytes as an empty picture; insist on an actual SVG.
    if (svg.find("<svg") == std::string::npos) {
        return reject("not an SVG file");
    }
    SurfacePtr surface = cachedRaster(svg, size.width, size.height);
    if (!surface) {
        return reject(std::string("cannot rasterise: ") + IMG_GetError());
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        // Likely a transient renderer problem rather than bad art: do not blacklist.
        diag_ << "SdlWindow: cannot create texture for sprite '" << name << "': " << SDL_GetError()
              << '\n';
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    const auto pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    asked_.erase(key_);
    std::vector<Size>& kept = sizes_[std::string(name)];
    if (kept.size() >= kSizesPerSprite) {
        kept.erase(kept.begin());
    }
    kept.push_back(size);
    return &textures_.insert(
        key_, CachedTexture{std::move(texture), surface->w, surface->h, isOpaque(*surface)},
        pixels);
}

SurfacePtr SpriteCache::cachedRaster(const std::string& svg, int width, int height) {
    if (!warming_) {
        return resampled(rasterise(svg, width, height), width, height);
    }
    if (SurfacePtr kept = disk_.load(svg, width, height)) {
        if (kept->w == width && kept->h == height) {
            return kept;
        }
    }
    // A raster of another size was kept by an older build; this one replaces it.
    SurfacePtr made = resampled(rasterise(svg, width, height), width, height);
    if (made) {
        disk_.store(svg, width, height, *made);
    }
    return made;
}

SurfacePtr SpriteCache::rasterise(const std::string& svg, int width, int height) const {
    const auto load = [&svg](int w, int h) {
        const RwPtr rw(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
        return SurfacePtr(rw ? IMG_LoadSizedSVG_RW(rw.get(), w, h) : nullptr);
    };
    SurfacePtr fit = load(width, height);
    if (!fit || fit->w <= 0 || fit->h <= 0) {
        return nullptr;
    }
    // The loader keeps the art's aspect and fits it inside the box. When the sprite is drawn
    // stretched, cover the box instead so the stretched axis is not blurred, unless that
    // would mean a far bigger texture than the box (art squashed into a thin bar).
    const bool narrow = fit->w < width - kAspectSlack;
    const bool flat = fit->h < height - kAspectSlack;
    if (narrow || flat) {
        const double aspect = static_cast<double>(fit->w) / fit->h;
        const double coverW = narrow ? width : height * aspect;
        const double coverH = narrow ? width / aspect : height;
        const double boxArea = static_cast<double>(width) * height;
        if (coverW <= maxTexture_ && coverH <= maxTexture_ && coverW * coverH <= 4.0 * boxArea) {
            if (SurfacePtr cover = narrow ? load(width, 0) : load(0, height)) {
                return cover;
            }
        }
    }
    return fit;
}

}  // namespace tw
