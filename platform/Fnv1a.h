#pragma once

#include <cstdint>
#include <string_view>

namespace tw {

// FNV-1a, 64 bits: what tells two versions of a file apart (a recording's catalogue), cheaply.
constexpr std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

}  // namespace tw
