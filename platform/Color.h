#pragma once

#include <cstdint>

namespace tw {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color, Color) = default;
};

}  // namespace tw
