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
constexpr int kSizeStep = 8;  // scale animations reuse a texture within one step
constexpr int kDefaultMaxTexture = 4096;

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

int SpriteCache::pixelBucket(float outputPixels) const {
    const float capped = std::clamp(outputPixels, 1.0f, static_cast<float>(maxTexture_));
    const int rounded = (static_cast<int>(std::ceil(capped)) + kSizeStep - 1) / kSizeStep;
    return std::min(rounded * kSizeStep, maxTexture_);
}

const CachedTexture* SpriteCache::texture(std::string_view name, float width, float height) {
    if (bad_.contains(name)) {
        return nullptr;
    }
    // Rasterise at the size it lands on the screen, so a big window gets sharp art.
    const Vec2 scale = outputScale(renderer_);
    const int pw = pixelBucket(width * scale.x);
    const int ph = pixelBucket(height * scale.y);
    key_.assign(name);
    key_.push_back('\0');
    appendKeyNumber(key_, pw);
    appendKeyNumber(key_, ph);
    if (const CachedTexture* hit = textures_.find(key_)) {
        return hit;
    }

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
    SurfacePtr surface = cachedRaster(svg, pw, ph);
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
    return &textures_.insert(
        key_, CachedTexture{std::move(texture), surface->w, surface->h, isOpaque(*surface)},
        pixels);
}

SurfacePtr SpriteCache::cachedRaster(const std::string& svg, int width, int height) {
    if (!warming_) {
        return rasterise(svg, width, height);
    }
    if (SurfacePtr kept = disk_.load(svg, width, height)) {
        return kept;
    }
    SurfacePtr made = rasterise(svg, width, height);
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
    const bool narrow = fit->w < width - kSizeStep;
    const bool flat = fit->h < height - kSizeStep;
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
