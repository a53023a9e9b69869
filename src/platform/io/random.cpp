/*
 * Draws pseudo-random numbers from one process-wide state of four 64-bit words. Range and Value
 * both advance it through Next, so a result depends on every draw made before it. Without a call
 * to Seed or RestoreState, the sequence is that of Seed(1).
 */
#include "platform/random.h"

#include <cstddef>

namespace bd::Random {
namespace {

// xoshiro256** seeded through splitmix64: fast, and the same sequence on every machine.
struct Generator {
    std::uint64_t s[4];
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

Generator& S() {
    static Generator state = [] {
        Generator st;
        std::uint64_t x = 1;
        for (auto& v : st.s) v = SplitMix(x);
        return st;
    }();
    return state;
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t Next() {
    auto& s = S().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

}  // namespace

void Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& v : S().s) v = SplitMix(x);
}

int Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // With a span of 10, UINT64_MAX % 10 is 5, so the six highest values are redrawn.
    do r = Next(); while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

State SaveState() { return {S().s[0], S().s[1], S().s[2], S().s[3]}; }

void RestoreState(const State& state) {
    for (std::size_t i = 0; i < 4; ++i) S().s[i] = state[i];
}

// Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215/16777216,
// still below 1.
float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }

}  // namespace bd::Random
