#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>

namespace tw {

// The weighted draw used wherever the game picks from a weight list: with S the sum of the
// weights and r drawn from [0, S), walk the entries subtracting each weight from r; the first
// entry after whose subtraction r <= 0 is chosen. Returns no index for an empty list or when
// no entry is reached (negative weights), so callers keep their previous choice.
std::optional<std::size_t> weightedIndexFor(std::span<const std::int32_t> weights, std::int64_t r);

// The one seedable generator of a run. Every random draw of the game goes through here, so a
// seed reproduces a run exactly (mt19937 is specified to the bit; the range reduction is ours).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // A whole number from a up to but not including b, each equally likely; a when b <= a.
    std::int32_t range(std::int32_t a, std::int32_t b);
    // A whole number from a to b inclusive; a when b < a.
    std::int32_t rangeInclusive(std::int32_t a, std::int32_t b);
    // The weighted draw above with r = range(0, sum of weights).
    std::optional<std::size_t> weighted(std::span<const std::int32_t> weights);

private:
    std::uint32_t below(std::uint32_t bound);  // unbiased, in [0, bound)
    std::mt19937 gen_;
    std::uint64_t seed_ = 1;
};

}  // namespace tw
