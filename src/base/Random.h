// The one random-number generator of the game, seeded once at start (or by --seed).
#pragma once

#include <cstdint>

// Seeds the generator; the same seed gives the same sequence of Random results.
void SeedRandom(uint32_t seed);
// A uniform integer in 0 to n - 1 (0 when n is 0 or less).
int Random(int n);
