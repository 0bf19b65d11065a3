#include "platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/PlainNumber.h"

namespace tw {

namespace {
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;  // a larger window is no screen's
}  // namespace

ScreenRect WindowPlacement::fitted(const ScreenRect& usable, const WindowBorders& borders,
                                   double dpi, int canvasWidth, int canvasHeight) {
    // A density below the reference is a guess gone wrong more often than a real display.
    const double scale = std::isfinite(dpi) && dpi > kReferenceDpi ? dpi / kReferenceDpi : 1.0;
    const int roomW = std::max(1, usable.width - borders.left - borders.right);
    const int roomH = std::max(1, usable.height - borders.top - borders.bottom);
    const double wanted =
        std::min({scale, double(roomW) / canvasWidth, double(roomH) / canvasHeight});
    // Rounded down, so that the aspect is kept to the pixel and the frame still fits.
    const int height = std::max(1, int(std::floor(canvasHeight * wanted)));
    const int width =
        std::clamp(int(std::lround(double(height) * canvasWidth / canvasHeight)), 1, roomW);
    return centred(usable, borders, width, height);
}

ScreenRect WindowPlacement::centred(const ScreenRect& usable, const WindowBorders& borders,
                                    int width, int height) {
    const int roomW = usable.width - borders.left - borders.right;
    const int roomH = usable.height - borders.top - borders.bottom;
    return {.x = usable.x + borders.left + std::max(0, (roomW - width) / 2),
            .y = usable.y + borders.top + std::max(0, (roomH - height) / 2),
            .width = width,
            .height = height};
}

bool WindowPlacement::fitsOn(const ScreenRect& rect, const WindowBorders& borders,
                             const std::vector<ScreenRect>& usableAreas) {
    if (rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    // In 64 bits: a stored rectangle may hold any number.
    const long long left = (long long)rect.x - borders.left;
    const long long top = (long long)rect.y - borders.top;
    const long long right = (long long)rect.x + rect.width + borders.right;
    const long long bottom = (long long)rect.y + rect.height + borders.bottom;
    return std::any_of(usableAreas.begin(), usableAreas.end(), [&](const ScreenRect& area) {
        return left >= area.x && top >= area.y && right <= (long long)area.x + area.width &&
               bottom <= (long long)area.y + area.height;
    });
}

std::optional<ScreenRect> parseWindowSize(std::string_view text) {
    const std::size_t by = text.find('x');
    int width = 0;
    int height = 0;
    if (by == std::string_view::npos || !parsePlainWhole(text.substr(0, by), width) ||
        !parsePlainWhole(text.substr(by + 1), height) || width < kSmallestSide ||
        height < kSmallestSide || width > kLargestSide || height > kLargestSide) {
        return std::nullopt;
    }
    return ScreenRect{.width = width, .height = height};
}

}  // namespace tw
