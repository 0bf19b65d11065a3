#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace tw {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTextCacheSize = 128;
constexpr std::size_t kTextPixelBudget = 8u << 20;
constexpr std::size_t kFontCacheSize = 16;
constexpr std::array<const char*, 2> kFontFiles{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

std::array<fs::path, 2> fontCandidates(const fs::path& assetsDir, std::size_t face) {
    // A copy shipped with the game wins over the system one.
    return {assetsDir / "fonts" / kFontFiles[face], fs::path(kSystemFontDir) / kFontFiles[face]};
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, fs::path assetsDir, bool enabled,
                           std::ostream& diag)
    : renderer_(renderer),
      assetsDir_(std::move(assetsDir)),
      enabled_(enabled),
      diag_(diag),
      texts_(kTextCacheSize, kTextPixelBudget),
      fonts_(kFontCacheSize, kFontCacheSize) {}

void TextRenderer::clear() {
    texts_.clear();
}

std::string TextRenderer::missingFonts(const fs::path& assetsDir) {
    std::error_code ec;
    for (std::size_t face = 0; face < kFontFiles.size(); ++face) {
        const auto candidates = fontCandidates(assetsDir, face);
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&ec](const fs::path& f) { return fs::is_regular_file(f, ec); })) {
            return std::string("font ") + kFontFiles[face] + " not found in " +
                   candidates[0].parent_path().string() + " or " + kSystemFontDir;
        }
    }
    return {};
}

fs::path TextRenderer::findFont(const fs::path& assetsDir, bool bold) {
    std::error_code ec;
    for (const fs::path& candidate : fontCandidates(assetsDir, bold ? 1 : 0)) {
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

const fs::path* TextRenderer::fontFile(bool bold) {
    const std::size_t face = bold ? 1 : 0;
    if (!fontResolved_[face]) {
        fontResolved_[face] = true;
        const std::array<fs::path, 2> candidates = fontCandidates(assetsDir_, face);
        std::error_code ec;
        for (const fs::path& candidate : candidates) {
            if (fs::is_regular_file(candidate, ec)) {
                fontPaths_[face] = candidate;
                break;
            }
        }
        if (fontPaths_[face].empty()) {
            diag_ << "SdlWindow: font " << kFontFiles[face] << " not found in "
                  << candidates[0].parent_path().string() << " or " << kSystemFontDir
                  << "; text in it is not drawn\n";
            fontBroken_[face] = true;
        }
    }
    return fontBroken_[face] ? nullptr : &fontPaths_[face];
}

TTF_Font* TextRenderer::font(int pixelSize, bool bold, int outlinePixels) {
    key_.clear();
    appendKeyNumber(key_, pixelSize);
    appendKeyNumber(key_, bold ? 1 : 0);
    appendKeyNumber(key_, outlinePixels);
    if (FontPtr* hit = fonts_.find(key_)) {
        return hit->get();
    }
    const fs::path* file = fontFile(bold);
    if (file == nullptr) {
        return nullptr;
    }
    FontPtr opened(TTF_OpenFont(file->string().c_str(), pixelSize));
    if (!opened) {
        diag_ << "SdlWindow: cannot open font " << file->string() << ": " << TTF_GetError()
              << "; text in it is not drawn\n";
        fontBroken_[bold ? 1 : 0] = true;
        return nullptr;
    }
    // Outline changes the glyph cache, so an outlined face is a font object of its own.
    TTF_SetFontOutline(opened.get(), outlinePixels);
    return fonts_.insert(key_, std::move(opened)).get();
}

CachedTexture* TextRenderer::texture(const TextDraw& draw, int pixelSize, int outlinePixels) {
    // Opacity is applied per draw, so a fading label keeps its texture.
    const Color body{draw.color.r, draw.color.g, draw.color.b, 255};
    key_.assign(draw.text);
    key_.push_back('\0');
    appendKeyNumber(key_, pixelSize);
    appendKeyNumber(key_, draw.bold ? 1 : 0);
    appendKeyColor(key_, body);
    appendKeyColor(key_, outlinePixels > 0 ? draw.outline : Color{0, 0, 0, 0});
    if (CachedTexture* hit = texts_.find(key_)) {
        return hit;
    }
    const std::string cacheKey = key_;  // font() below reuses the scratch key
    const std::string utf8(draw.text);

    TTF_Font* face = font(pixelSize, draw.bold, 0);
    if (face == nullptr) {
        return nullptr;
    }
    SurfacePtr surface(
        TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{body.r, body.g, body.b, body.a}));
    if (!surface) {
        diag_ << "SdlWindow: cannot render text '" << utf8 << "': " << TTF_GetError() << '\n';
        return nullptr;
    }
    if (outlinePixels > 0) {
        TTF_Font* outlined = font(pixelSize, draw.bold, outlinePixels);
        const Color o = draw.outline;
        SurfacePtr back(
            outlined == nullptr
                ? nullptr
                : TTF_RenderUTF8_Blended(outlined, utf8.c_str(), SDL_Color{o.r, o.g, o.b, o.a}));
        if (back) {
            // The outlined glyphs are larger by the outline on every side.
            SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{outlinePixels, outlinePixels, surface->w, surface->h};
            SDL_BlitSurface(surface.get(), nullptr, back.get(), &at);
            surface = std::move(back);
        }
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        diag_ << "SdlWindow: cannot create text texture: " << SDL_GetError() << '\n';
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const auto pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    return &texts_.insert(cacheKey, CachedTexture{std::move(texture), surface->w, surface->h},
                          pixels);
}

void TextRenderer::draw(const TextDraw& draw) {
    if (!enabled_ || draw.text.empty() || draw.color.a == 0 || draw.pixelSize <= 0) {
        return;
    }
    // Rendered at output resolution and drawn back at logical size, so text stays crisp.
    const Vec2 scale = outputScale(renderer_);
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(draw.pixelSize * scale.y)), 1, 1024);
    const int outline =
        draw.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(pixelSize / 16.0f))) : 0;
    CachedTexture* rendered = texture(draw, pixelSize, outline);
    if (rendered == nullptr) {
        return;
    }
    const float w = static_cast<float>(rendered->width) / scale.x;
    const float h = static_cast<float>(rendered->height) / scale.y;
    const float inset = static_cast<float>(outline) / scale.x;  // keep the glyphs on the anchor
    float x = draw.position.x;
    switch (draw.align) {
        case TextAlign::Left:
            x -= inset;
            break;
        case TextAlign::Center:
            x -= 0.5f * w;
            break;
        case TextAlign::Right:
            x -= w - inset;
            break;
    }
    // A quarter pixel over, so the renderer's cut to whole pixels keeps the texture's size
    // and the copy is not scaled.
    const SDL_FRect dst{x, draw.position.y - 0.5f * h, w + 0.25f / scale.x, h + 0.25f / scale.y};
    SDL_SetTextureAlphaMod(rendered->texture.get(), draw.color.a);
    SDL_RenderCopyF(renderer_, rendered->texture.get(), nullptr, &dst);
}

}  // namespace tw
