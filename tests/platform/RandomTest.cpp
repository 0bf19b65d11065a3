// The seedable generator and the weighted draw every weight list of the game goes through.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace tw {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(RandomRange, StaysInsideAndReachesEveryValue) {
    struct Case {
        std::int32_t a;
        std::int32_t b;
    };
    for (const Case c : {Case{0, 1}, Case{0, 4}, Case{-3, 3}, Case{10, 13}, Case{-7, -5}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        Random random(7);
        std::map<std::int32_t, int> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t v = random.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), std::size_t(c.b - c.a));
    }
    // The widest ranges do not overflow.
    Random random(7);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(random.range(kMin, kMax), kMax);
        EXPECT_GE(random.range(kMax - 2, kMax), kMax - 2);
    }
}

TEST(RandomRange, AnEmptyOrReversedRangeGivesItsStart) {
    Random random(3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(random.range(5, 5), 5);
        EXPECT_EQ(random.range(5, 2), 5);
        EXPECT_EQ(random.range(-1, -9), -1);
        EXPECT_EQ(random.rangeInclusive(4, 3), 4);
    }
}

TEST(RandomRange, ValuesAreEquallyLikely) {
    Random random(11);
    constexpr int kDraws = 60000;
    std::vector<int> counts(6, 0);
    for (int i = 0; i < kDraws; ++i) {
        ++counts[std::size_t(random.range(0, 6))];
    }
    for (const int n : counts) {
        EXPECT_NEAR(n, kDraws / 6, kDraws / 60);  // within 10% of the mean
    }
}

TEST(RandomRange, InclusiveRangesReachBothEnds) {
    struct Case {
        std::int32_t a;
        std::int32_t b;
    };
    for (const Case c :
         {Case{1, 3}, Case{-2, 2}, Case{0, 0}, Case{kMax - 1, kMax}, Case{kMin, kMin + 1}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
        Random random(5);
        bool low = false;
        bool high = false;
        for (int i = 0; i < 500; ++i) {
            const std::int32_t v = random.rangeInclusive(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            low |= v == c.a;
            high |= v == c.b;
        }
        EXPECT_TRUE(low);
        EXPECT_TRUE(high);
    }
    Random random(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t v = random.rangeInclusive(kMin, kMax);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomSeed, TheSameSeedGivesTheSameRun) {
    auto draws = [](Random& r) {
        std::vector<std::int32_t> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(i % 2 == 0 ? r.range(0, 1000) : r.rangeInclusive(-50, 50));
        }
        return out;
    };
    Random a(42);
    Random b(42);
    Random c(43);
    const auto first = draws(a);
    EXPECT_EQ(draws(b), first);
    EXPECT_NE(draws(c), first);
    // Reseeding starts the run over; seeds above 32 bits count in full.
    a.reseed(42);
    EXPECT_EQ(a.seed(), 42u);
    EXPECT_EQ(draws(a), first);
    Random high(42 + (std::uint64_t{1} << 32));
    EXPECT_NE(draws(high), first);
}

// ---- Weighted draw --------------------------------------------------------------------------

TEST(WeightedDraw, WalkingEveryDrawGivesEachEntryItsShare) {
    struct Case {
        std::vector<std::int32_t> weights;
        std::vector<std::size_t> chosen;  // the index chosen for r = 0 .. S-1
    };
    std::vector<std::size_t> seventyThirty(71, 0);
    seventyThirty.insert(seventyThirty.end(), 29, 1);
    const std::vector<Case> cases{
        {{70, 30}, seventyThirty},
        {{5, 3, 2}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
        {{1, 1}, {0, 0}},
        {{0, 4}, {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first weight " << c.weights[0]);
        for (std::size_t r = 0; r < c.chosen.size(); ++r) {
            EXPECT_EQ(weightedIndexFor(c.weights, std::int64_t(r)), c.chosen[r]) << "r = " << r;
        }
    }
}

TEST(WeightedDraw, NoEntryIsChosenFromAnEmptyOrNegativeList) {
    const std::vector<std::int32_t> none;
    const std::vector<std::int32_t> negative{-1, -5};
    for (std::int64_t r = 0; r < 3; ++r) {
        EXPECT_EQ(weightedIndexFor(none, r), std::nullopt);
        EXPECT_EQ(weightedIndexFor(negative, r), std::nullopt);
    }
    Random random(9);
    EXPECT_EQ(random.weighted(none), std::nullopt);
    EXPECT_EQ(random.weighted(negative), std::nullopt);
}

TEST(WeightedDraw, DrawsFollowTheWeights) {
    Random random(13);
    const std::vector<std::int32_t> weights{70, 30};
    int first = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const auto index = random.weighted(weights);
        ASSERT_TRUE(index.has_value());
        ASSERT_LT(*index, weights.size());
        first += *index == 0 ? 1 : 0;
    }
    // r is drawn from [0, 100): the first entry takes 71 of those values.
    EXPECT_NEAR(first, kDraws * 71 / 100, kDraws / 50);
}

}  // namespace
}  // namespace tw
