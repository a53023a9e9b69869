#pragma once
// Seeded uniform random numbers: the same seed gives the same run.
#include <array>
#include <cstdint>

namespace bd::Random {

void Seed(std::uint64_t seed);
// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A uniform float in [0, 1).
float Value();
// The generator's whole state, to go on later from exactly here (a replay starts its battle so).
using State = std::array<std::uint64_t, 4>;
State SaveState();
void RestoreState(const State& state);

}  // namespace bd::Random
