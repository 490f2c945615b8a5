// The one random-number generator of the game, seeded once at start (or by --seed).
#pragma once

#include <cstdint>
#include <functional>

// Seeds the generator; the same seed gives the same sequence of Random results.
void SeedRandom(uint32_t seed);
// A uniform integer in 0 to n - 1 (0 when n is 0 or less).
int Random(int n);

// Replaces the generator's draws while it lives, so that a test can fix the draws of a formula. The
// function is asked with the n of each Random call; its answer is kept inside 0 to n - 1. Overrides
// nest: the one made last is in effect until it goes.
class TRandomOverride {
public:
  explicit TRandomOverride(std::function<int(int)> draw);
  ~TRandomOverride();
  TRandomOverride(const TRandomOverride&) = delete;
  TRandomOverride& operator=(const TRandomOverride&) = delete;

private:
  std::function<int(int)> Previous_;
};
