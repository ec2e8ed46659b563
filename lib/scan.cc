#include "lib/scan.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

inline bool isblankc(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void skipblanks(std::string_view& in) {
  size_t i = 0;
  while (i < in.size() && isblankc(in[i])) ++i;
  in.remove_prefix(i);
}

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

// A plain decimal real at the start of a text: sign, digits, point, digits,
// exponent, followed by a blank or the end. Only such tokens take the fast
// path; everything else is handed to the C library.
struct Plain {
  size_t length = 0;        // 0: not a plain real
  bool negative = false;
  uint64_t digits = 0;      // the first 19 digits, as an integer
  int scale = 0;            // value = digits * 10^scale
  bool exact = false;       // digits and scale hold the value exactly
};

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

// How far the first word of a real took it.
enum class Stage { whole, fraction, done };

// Takes the digits, point and digits at s[i..n) that lie in its first eight
// bytes into p, from one word, and moves i past them. The commonest reals
// ("951.81", "0", "-1.5") end there: done. Otherwise the whole part or the
// fraction goes on after the word.
[[gnu::always_inline]] inline Stage firstword(const char* s, size_t& i, size_t n, Plain& p, size_t& count) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word = eightbytes(s, i, n);
    uint64_t t = word - digitbias;
    uint64_t other = nondigits(t);
    int whole = other == 0 ? 8 : std::countr_zero(other) / 8;
    p.digits = digitsvalue(t, whole);
    count = static_cast<size_t>(whole);
    if (whole == 8 || i + static_cast<size_t>(whole) >= n || s[i + static_cast<size_t>(whole)] != '.') {
      i += static_cast<size_t>(whole);
      return whole == 8 ? Stage::whole : Stage::done;
    }
    int skip = whole + 1;  // the point
    i += static_cast<size_t>(skip);
    if (skip == 8) return Stage::fraction;
    // The bytes after the point, taken from the word itself: the point's
    // borrow has changed them in t. The zero bytes shifted in are no digits.
    uint64_t tf = (word >> (8 * skip)) - digitbias;
    int fraction = std::countr_zero(nondigits(tf)) / 8;
    p.digits = p.digits * powers10[fraction] + digitsvalue(tf, fraction);
    p.scale = -fraction;
    count += static_cast<size_t>(fraction);
    i += static_cast<size_t>(fraction);
    return skip + fraction == 8 ? Stage::fraction : Stage::done;
  } else {
    (void)s, (void)n, (void)p, (void)count;
    return Stage::whole;
  }
}

// Takes the digits at s[i..n) into p, eight at a time while they stay
// within 19; each lowers the scale when `fraction`. False (nothing taken of
// the last run) when there are more than 19 in all.
[[gnu::always_inline]] inline bool takedigits(const char* s, size_t& i, size_t n, Plain& p, size_t& count, bool fraction) {
  for (;;) {
    uint64_t value;
    int run = digitrun(s, i, n, value);
    if (count + static_cast<size_t>(run) > 19) return false;
    p.digits = p.digits * powers10[run] + value;
    if (fraction) p.scale -= run;
    count += static_cast<size_t>(run);
    i += static_cast<size_t>(run);
    if (run < 8) return true;
  }
}

// The same as plainreal below, digit by digit: for texts of more than 19
// digits, whose further digits make the value inexact.
Plain plainrealbytes(std::string_view s) {
  Plain p;
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) p.negative = s[i++] == '-';
  size_t count = 0;
  bool overflow = false;
  for (; i < n && isdigitc(s[i]); ++i, ++count) {
    if (count < 19) {
      p.digits = p.digits * 10 + static_cast<uint64_t>(s[i] - '0');
    } else {
      overflow = true;
    }
  }
  if (i < n && s[i] == '.') {
    ++i;
    for (; i < n && isdigitc(s[i]); ++i, ++count) {
      if (count < 19) {
        p.digits = p.digits * 10 + static_cast<uint64_t>(s[i] - '0');
        --p.scale;
      } else {
        overflow = true;
      }
    }
  }
  if (count == 0) return {};
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t exponentdigits = 0;
    int exponent = 0;
    for (; i < n && isdigitc(s[i]); ++i, ++exponentdigits) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponentdigits == 0) return {};
    p.scale += negative ? -exponent : exponent;
  }
  if (i < n && !isblankc(s[i])) return {};
  p.length = i;
  p.exact = !overflow;
  return p;
}

[[gnu::always_inline]] inline Plain plainreal(std::string_view s) {
  Plain p;
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) p.negative = s[i++] == '-';
  // Up to 19 digits are kept (leading zeros included); a text of more is
  // inexact, and is measured digit by digit.
  size_t count = 0;
  Stage stage = firstword(s.data(), i, n, p, count);
  if (stage == Stage::whole) {
    if (!takedigits(s.data(), i, n, p, count, false)) return plainrealbytes(s);
    if (i < n && s[i] == '.') {
      ++i;
      stage = Stage::fraction;
    }
  }
  if (stage == Stage::fraction && !takedigits(s.data(), i, n, p, count, true)) return plainrealbytes(s);
  if (count == 0) return {};
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t exponentdigits = 0;
    int exponent = 0;
    for (; i < n && isdigitc(s[i]); ++i, ++exponentdigits) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponentdigits == 0) return {};
    p.scale += negative ? -exponent : exponent;
  }
  if (i < n && !isblankc(s[i])) return {};
  p.length = i;
  p.exact = true;
  return p;
}

constexpr double exactpowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// digits * 10^scale as a correctly rounded double, when one exact operation
// gives it: digits below 2^53 and a power of ten that a double holds
// exactly. Then the one rounding of the division or product is the only one.
bool fastdouble(const Plain& p, double& out) {
  if (!p.exact || p.digits >= (uint64_t{1} << 53) || p.scale < -22 || p.scale > 22) return false;
  double d = static_cast<double>(p.digits);
  out = p.scale < 0 ? d / exactpowers[-p.scale] : d * exactpowers[p.scale];
  return true;
}

// The same for a single: the double is rounded once more, which gives the
// correctly rounded single unless the double lies within one of its units
// of the halfway point between two singles (or of a single's subnormal
// range); those few are left to the slow path.
bool fastfloat(const Plain& p, float& out) {
  double d;
  if (!fastdouble(p, d)) return false;
  if (d != 0 && !(d >= 1.1754943508222875e-38 && d <= 3.4028234663852886e38)) return false;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  uint64_t low = bits & ((uint64_t{1} << 29) - 1);  // the bits a single drops
  constexpr uint64_t half = uint64_t{1} << 28;
  if (low >= half - 1 && low <= half + 1) return false;
  out = static_cast<float>(d);
  return true;
}

template <typename Real>
bool scanreal(std::string_view& in, Real& out, const char* format) {
  skipblanks(in);
  Plain p = plainreal(in);
  if (p.length != 0) {
    Real value;
    bool done;
    if constexpr (std::is_same_v<Real, float>) {
      done = fastfloat(p, value);
    } else {
      done = fastdouble(p, value);
    }
    if (!done) {
      std::string_view token = in.substr(p.negative || in[0] == '+' ? 1 : 0, p.length - (p.negative || in[0] == '+'));
      auto result = std::from_chars(token.data(), token.data() + token.size(), value);
      done = result.ec == std::errc() && result.ptr == token.data() + token.size();
    }
    if (done) {
      out = p.negative ? -value : value;
      in.remove_prefix(p.length);
      return true;
    }
  }
  // Anything unusual (hexadecimal, inf, nan, a cut exponent, a value out of
  // range) is read by the C library itself.
  std::string text(in);
  Real value;
  int used = 0;
  if (std::sscanf(text.c_str(), format, &value, &used) != 1) return false;
  out = value;
  in.remove_prefix(static_cast<size_t>(used));
  return true;
}

}  // namespace

// A scan reads a C string: a NUL ends it. No conversion takes a NUL as part
// of its input (it is neither a blank, a digit nor part of a word), and the
// C library reads only up to it.
namespace {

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

}  // namespace

bool scanlong(std::string_view& in, int64_t& out) { return scaninteger(in, out); }

bool scanshort(std::string_view& in, int16_t& out) {
  int64_t value;
  if (!scaninteger(in, value)) return false;
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
  return true;
}

bool scandouble(std::string_view& in, double& out) { return scanreal(in, out, "%lf%n"); }
bool scanfloat(std::string_view& in, float& out) { return scanreal(in, out, "%f%n"); }

bool scanword(std::string_view& in, std::string_view& out, size_t width) {
  skipblanks(in);
  size_t i = 0;
  while (i < in.size() && i < width && !isblankc(in[i]) && in[i] != '\0') ++i;
  if (i == 0) return false;
  out = in.substr(0, i);
  in.remove_prefix(i);
  return true;
}

bool scanword(std::string_view& in, std::string& out, size_t width) {
  std::string_view word;
  if (!scanword(in, word, width)) return false;
  out.assign(word);
  return true;
}
