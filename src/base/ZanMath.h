// Small arithmetic helpers shared by every subsystem: clamping, rounding and truncation.
#pragma once

#include <cmath>
#include <cstdint>

// Low if value is below low, else high if value is above high, else value.
template <typename T> constexpr T Clamp(T value, T low, T high) {
  return value < low ? low : (value > high ? high : value);
}

// Rounds halves to the even neighbour (the rounding of every real-to-integer conversion here).
inline int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// Truncates toward zero.
inline int64_t Trunc(double value) { return static_cast<int64_t>(std::trunc(value)); }
