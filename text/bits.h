// Bit arrays of little-endian 16-bit words held in a byte buffer: bit n is
// bit n mod 16 of word n / 16.
#pragma once

#include <cstddef>
#include <cstdint>

int bittest(const uint8_t* words, size_t n);
void bitset(uint8_t* words, size_t n, int value);
