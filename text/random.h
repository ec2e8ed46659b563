// The random numbers of the project's own test data: splitmix64, small,
// fast, and the same on every platform, so a seed always makes the same file.
#pragma once

#include <cstdint>

inline uint64_t nextrandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A number below n (n > 0).
inline uint64_t below(uint64_t& state, uint64_t n) { return nextrandom(state) % n; }
