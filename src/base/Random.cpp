// A small, fully specified generator so that replays give the same results on every machine.
#include "base/Random.h"

#include <utility>

namespace {
// xorshift64* seeded through splitmix64: fast, deterministic and portable.
uint64_t state = 0x9E3779B97F4A7C15ull;
// The draws of a test, while one is installed.
std::function<int(int)> overrideDraw;

uint64_t Next() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1Dull;
}
} // namespace

void SeedRandom(uint32_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state = (z ^ (z >> 31)) | 1;
}

int Random(int n) {
  if (n <= 0) return 0;
  if (overrideDraw) {
    const int drawn = overrideDraw(n);
    return drawn < 0 ? 0 : drawn >= n ? n - 1 : drawn;
  }
  return static_cast<int>((Next() >> 11) % static_cast<uint64_t>(n));
}

TRandomOverride::TRandomOverride(std::function<int(int)> draw) : Previous_(std::move(overrideDraw)) {
  overrideDraw = std::move(draw);
}

TRandomOverride::~TRandomOverride() { overrideDraw = std::move(Previous_); }
