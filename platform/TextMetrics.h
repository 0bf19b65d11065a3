#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/DrawTypes.h"
#include "platform/UiRect.h"

namespace tw {

// How much room a text takes on the canvas, measured in the faces the window draws it in but
// without a window: what the layout checks of the screens compare with their plates.
class TextMetrics {
public:
    explicit TextMetrics(std::filesystem::path assetsDir);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The box a window draws `text` in, in canvas pixels (its outline included), or nothing
    // when its face cannot be opened.
    std::optional<UiRect> bounds(const TextDraw& text);

private:
    struct Impl;  // SDL_ttf and its faces, kept out of this header
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
