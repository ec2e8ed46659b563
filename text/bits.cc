#include "text/bits.h"

// Bit n of a little-endian word array is bit n mod 8 of byte n / 8.
int bittest(const uint8_t* words, size_t n) { return (words[n / 8] >> (n % 8)) & 1; }

void bitset(uint8_t* words, size_t n, int value) {
  uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  if (value) {
    words[n / 8] |= mask;
  } else {
    words[n / 8] &= static_cast<uint8_t>(~mask);
  }
}
