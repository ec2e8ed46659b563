// Little-endian fields of a record held in a byte buffer, at any offset
// (fields of the binary files are packed without alignment).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the binary files are little-endian");

template <typename T>
inline T load(const uint8_t* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
inline void store(uint8_t* record, size_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Bits hi..lo (inclusive, 0 = least significant) of the 16-bit word at `offset`.
inline unsigned getbits(const uint8_t* record, size_t offset, int hi, int lo) {
  unsigned word = load<uint16_t>(record, offset);
  unsigned width = static_cast<unsigned>(hi - lo + 1);
  return (word >> lo) & ((1u << width) - 1);
}

// Stores the low bits of `value` into bits hi..lo; the other bits are kept.
inline void setbits(uint8_t* record, size_t offset, int hi, int lo, unsigned value) {
  unsigned word = load<uint16_t>(record, offset);
  unsigned width = static_cast<unsigned>(hi - lo + 1);
  unsigned mask = ((1u << width) - 1) << lo;
  word = (word & ~mask) | ((value << lo) & mask);
  store<uint16_t>(record, offset, static_cast<uint16_t>(word));
}
