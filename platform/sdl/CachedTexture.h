#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/Color.h"
#include "platform/Vec.h"
#include "platform/sdl/SdlHandles.h"

namespace tw {

// A texture rendered for the output resolution, as the sprite and text caches keep them.
struct CachedTexture {
    TexturePtr texture;
    int width = 0;  // output pixels
    int height = 0;
    bool opaque = false;  // every pixel fully covers what is under it
};

// Cache keys are built in a reused string: a number and a separator per field, no allocation.
inline void appendKeyNumber(std::string& out, long long value) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), res.ptr);
    out.push_back('|');
}

inline void appendKeyColor(std::string& out, Color c) {
    appendKeyNumber(out, (static_cast<long long>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a);
}

// Output pixels per logical pixel: textures are made at this scale so they stay sharp.
inline Vec2 outputScale(SDL_Renderer* renderer) {
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    return {sx > 0.0f ? sx : 1.0f, sy > 0.0f ? sy : 1.0f};
}

}  // namespace tw
