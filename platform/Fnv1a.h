#pragma once

#include <cstdint>
#include <string>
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

// A 64-bit hash as sixteen lower-case hex digits, as recordings and cache file names write it.
inline std::string hex16(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xfu];
        value >>= 4;
    }
    return out;
}

}  // namespace tw
