#include "platform/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextRenderer.h"

namespace tw {

struct TextMetrics::Impl {
    TtfLibrary ttf;
    std::filesystem::path assetsDir;
    std::map<std::pair<int, bool>, FontPtr> fonts;
};

TextMetrics::TextMetrics(std::filesystem::path assetsDir) : impl_(std::make_unique<Impl>()) {
    impl_->assetsDir = std::move(assetsDir);
}

TextMetrics::~TextMetrics() = default;

std::optional<UiRect> TextMetrics::bounds(const TextDraw& text) {
    if (!impl_->ttf.ok() || text.text.empty() || text.pixelSize <= 0) {
        return std::nullopt;
    }
    auto& font = impl_->fonts[{text.pixelSize, text.bold}];
    if (!font) {
        const std::filesystem::path file = TextRenderer::findFont(impl_->assetsDir, text.bold);
        if (file.empty()) {
            return std::nullopt;
        }
        font.reset(TTF_OpenFont(file.string().c_str(), text.pixelSize));
        if (!font) {
            return std::nullopt;
        }
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font.get(), std::string(text.text).c_str(), &w, &h) != 0) {
        return std::nullopt;
    }
    // As TextRenderer draws it at one output pixel per canvas pixel.
    const int outline =
        text.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(text.pixelSize / 16.0f))) : 0;
    const float width = float(w + 2 * outline);
    const float height = float(h + 2 * outline);
    float x = text.position.x;
    switch (text.align) {
        case TextAlign::Left:
            x -= float(outline);
            break;
        case TextAlign::Center:
            x -= 0.5f * width;
            break;
        case TextAlign::Right:
            x -= width - float(outline);
            break;
    }
    return UiRect{{x, text.position.y - 0.5f * height}, {width, height}};
}

}  // namespace tw
