// Number and word scanning with exactly the results of the C library's sscanf
// conversions "%hd", "%ld", "%lf", "%f" and "%s" / "%Ns": leading white space
// is skipped, and a conversion that finds no number fails and leaves its
// target alone. Each function advances `in` past what it consumed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// "%ld": a 64-bit long; out-of-range values saturate as strtol does.
inline bool scanlong(std::string_view& in, int64_t& out);

// "%hd": the low 16 bits of what "%ld" would read.
inline bool scanshort(std::string_view& in, int16_t& out);

// "%lf" and "%f": correctly rounded to double or single.
bool scandouble(std::string_view& in, double& out);
bool scanfloat(std::string_view& in, float& out);

// "%s" with an optional field width: one run of non-blank characters.
bool scanword(std::string_view& in, std::string& out, size_t width = SIZE_MAX);
// The same, the word given as a view of `in`'s text.
bool scanword(std::string_view& in, std::string_view& out, size_t width = SIZE_MAX);

// The scanners' common steps, inline so that the integer scanners take no
// call where a record table reads a number.
namespace scandetail {

inline bool isblankc(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline void skipblanks(std::string_view& in) {
  size_t i = 0;
  // Numbers in a line stand one blank apart.
  if (in.size() >= 2 && in[0] == ' ' && in[1] > ' ') {
    in.remove_prefix(1);
    return;
  }
  while (i < in.size() && isblankc(in[i])) ++i;
  in.remove_prefix(i);
}

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

constexpr uint64_t powers10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The eight bytes of s[i..n) from i on as a little-endian word, zero bytes
// in place of those past n. Reads only inside s[0..n).
[[gnu::always_inline]] inline uint64_t eightbytes(const char* s, size_t i, size_t n) {
  uint64_t word = 0;
  if (i + 8 <= n) {
    std::memcpy(&word, s + i, sizeof word);
    return word;
  }
  if (n >= 8) {
    std::memcpy(&word, s + n - 8, sizeof word);
    return i < n ? word >> (8 * (i + 8 - n)) : 0;
  }
  // Fewer than eight bytes in all: two loads that may overlap, the bytes
  // they share being the same.
  size_t m = n - i;
  s += i;
  if (m >= 4) {
    uint32_t low, high;
    std::memcpy(&low, s, sizeof low);
    std::memcpy(&high, s + m - 4, sizeof high);
    return low | uint64_t{high} << (8 * (m - 4));
  }
  if (m >= 2) {
    uint16_t low, high;
    std::memcpy(&low, s, sizeof low);
    std::memcpy(&high, s + m - 2, sizeof high);
    return low | uint64_t{high} << (8 * (m - 2));
  }
  return m == 1 ? static_cast<unsigned char>(s[0]) : 0;
}

constexpr uint64_t digitbias = 0x3030303030303030ull;

// The bytes of t (a word of characters less '0' in each byte) that are no
// digit, flagged in their high bits. Each is flagged exactly where it
// stands: a borrow or a carry of the test moves only towards later bytes.
inline uint64_t nondigits(uint64_t t) { return (t | (t + 0x7676767676767676ull)) & 0x8080808080808080ull; }

// The value of the first `count` (0 to 8) digits of t, put together three
// multiplications at a time.
inline uint64_t digitsvalue(uint64_t t, int count) {
  if (count == 0) return 0;
  t <<= 8 * (8 - count);  // the digits as the last of eight, led by zeros
  t = (t * 10) + (t >> 8);
  return (((t & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((t >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
}

// The run of digits that begins at s[i], up to eight of them: returns their
// number and puts their value into `value`.
[[gnu::always_inline]] inline int digitrun(const char* s, size_t i, size_t n, uint64_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t t = eightbytes(s, i, n) - digitbias;
    uint64_t other = nondigits(t);
    int count = other == 0 ? 8 : std::countr_zero(other) / 8;
    value = digitsvalue(t, count);
    return count;
  } else {
    int count = 0;
    value = 0;
    for (; count < 8 && i < n && isdigitc(s[i]); ++i, ++count) value = value * 10 + static_cast<uint64_t>(s[i] - '0');
    return count;
  }
}

// "%ld", for scanlong and scanshort alike.
inline bool scaninteger(std::string_view& in, int64_t& out) {
  skipblanks(in);
  size_t i = 0;
  bool negative = false;
  if (i < in.size() && (in[i] == '+' || in[i] == '-')) negative = in[i++] == '-';
  if (i >= in.size() || !isdigitc(in[i])) return false;
  // A number of one digit, the commonest of all, at once.
  if (i + 1 >= in.size() || !isdigitc(in[i + 1])) {
    int64_t digit = in[i] - '0';
    in.remove_prefix(i + 1);
    out = negative ? -digit : digit;
    return true;
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  // Eighteen digits cannot overflow; only longer numbers need the check.
  size_t start = i;
  for (;;) {
    uint64_t value;
    int run = digitrun(in.data(), i, in.size(), value);
    if (i - start + static_cast<size_t>(run) > 18) break;
    magnitude = magnitude * powers10[run] + value;
    i += static_cast<size_t>(run);
    if (run < 8) break;
  }
  bool overflow = false;
  for (; i < in.size() && isdigitc(in[i]); ++i) {
    uint64_t digit = static_cast<uint64_t>(in[i] - '0');
    if (!overflow && magnitude <= (limit - digit) / 10) {
      magnitude = magnitude * 10 + digit;
    } else {
      overflow = true;
    }
  }
  in.remove_prefix(i);
  if (overflow) magnitude = limit;
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace scandetail

// A scan reads a C string: a NUL ends it. No conversion takes a NUL as part
// of its input (it is neither a blank, a digit nor part of a word), and the
// C library reads only up to it.
inline bool scanlong(std::string_view& in, int64_t& out) { return scandetail::scaninteger(in, out); }

inline bool scanshort(std::string_view& in, int16_t& out) {
  int64_t value;
  if (!scandetail::scaninteger(in, value)) return false;
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
  return true;
}
