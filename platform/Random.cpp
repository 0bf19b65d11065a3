#include "platform/Random.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tw {

std::optional<std::size_t> weightedIndexFor(std::span<const std::int32_t> weights, std::int64_t r) {
    for (std::size_t i = 0; i < weights.size(); ++i) {
        r -= weights[i];
        if (r <= 0) {
            return i;
        }
    }
    return std::nullopt;
}

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::seed_seq seq{std::uint32_t(seed & 0xffffffffu), std::uint32_t(seed >> 32)};
    gen_.seed(seq);
}

std::uint32_t Random::below(std::uint32_t bound) {
    // Lemire's multiply-shift with rejection: no modulo bias, same result on every platform.
    std::uint64_t m = std::uint64_t(gen_()) * bound;
    auto low = std::uint32_t(m);
    if (low < bound) {
        const std::uint32_t threshold = std::uint32_t(-bound) % bound;
        while (low < threshold) {
            m = std::uint64_t(gen_()) * bound;
            low = std::uint32_t(m);
        }
    }
    return std::uint32_t(m >> 32);
}

std::int32_t Random::range(std::int32_t a, std::int32_t b) {
    if (b <= a) {
        return a;
    }
    const auto span = std::uint32_t(std::int64_t(b) - std::int64_t(a));
    return std::int32_t(std::int64_t(a) + below(span));
}

std::int32_t Random::rangeInclusive(std::int32_t a, std::int32_t b) {
    if (b < a) {
        return a;
    }
    // Same draws as range(a, b + 1), without b + 1 overflowing at the top of the type.
    const std::int64_t span = std::int64_t(b) - std::int64_t(a) + 1;
    const std::uint32_t offset = span > std::numeric_limits<std::uint32_t>::max()
                                     ? gen_()  // every 32-bit value: the whole type
                                     : below(std::uint32_t(span));
    return std::int32_t(std::int64_t(a) + offset);
}

std::optional<std::size_t> Random::weighted(std::span<const std::int32_t> weights) {
    if (weights.empty()) {
        return std::nullopt;
    }
    const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    const auto clamped =
        std::int32_t(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
    return weightedIndexFor(weights, range(0, clamped));
}

}  // namespace tw
