#pragma once
// The generator's own random source. Everything random in a song (lane choices, drum
// humanising, noise) comes from here, so a song renders to the same bytes on every machine:
// integer arithmetic only, no library distributions.
#include <cstdint>

namespace bd::songgen {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    // SplitMix64: a full-period 64-bit generator with well-mixed output.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // An integer in [0, n) for n > 0.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }

    // A float in [-1, 1), from 24 random bits (exact in a float).
    float Signed() { return static_cast<float>(static_cast<int32_t>(Next() >> 40) - (1 << 23)) * (1.0f / (1 << 23)); }

    // A float in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / (1 << 24)); }

private:
    uint64_t state_;
};

// Mixes a few integers into one seed (for per-phrase and per-hit random sources).
inline uint64_t MixSeed(uint64_t a, uint64_t b, uint64_t c = 0) {
    Rng r(a * 0x100000001B3ull ^ (b + 0x9E3779B97F4A7C15ull) ^ (c << 17));
    r.Next();
    return r.Next();
}

}  // namespace bd::songgen
