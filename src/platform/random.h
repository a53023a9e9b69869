#pragma once
// Seeded uniform random numbers: the same seed gives the same run.
#include <cstdint>

namespace bd::Random {

void Seed(std::uint64_t seed);
// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A uniform float in [0, 1).
float Value();

}  // namespace bd::Random
