#include "lib/scan.h"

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

// Whether the eight bytes at `p` are all digits, and their value: the usual
// eight-at-once conversion with three multiplications.
inline bool eightdigits(const char* p, uint32_t& value) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if ((v & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull ||
      ((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull) {
    return false;
  }
  v -= 0x3030303030303030ull;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
  value = static_cast<uint32_t>(v);
  return true;
}

Plain plainreal(std::string_view s) {
  Plain p;
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) p.negative = s[i++] == '-';
  // Up to 19 digits are kept (leading zeros included); more make the value
  // inexact and send it to the slow path.
  size_t count = 0;
  bool overflow = false;
  uint32_t eight;
  while (count + 8 <= 19 && i + 8 <= n && eightdigits(s.data() + i, eight)) {
    p.digits = p.digits * 100000000 + eight;
    i += 8, count += 8;
  }
  for (; i < n && isdigitc(s[i]); ++i, ++count) {
    if (count < 19) {
      p.digits = p.digits * 10 + static_cast<uint64_t>(s[i] - '0');
    } else {
      overflow = true;
    }
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (count + 8 <= 19 && i + 8 <= n && eightdigits(s.data() + i, eight)) {
      p.digits = p.digits * 100000000 + eight;
      p.scale -= 8;
      i += 8, count += 8;
    }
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
bool scanlong(std::string_view& in, int64_t& out) {
  skipblanks(in);
  size_t i = 0;
  bool negative = false;
  if (i < in.size() && (in[i] == '+' || in[i] == '-')) negative = in[i++] == '-';
  if (i >= in.size() || !isdigitc(in[i])) return false;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  // Eighteen digits cannot overflow; only longer numbers need the check.
  size_t start = i;
  for (; i < in.size() && isdigitc(in[i]) && i - start < 18; ++i) magnitude = magnitude * 10 + (in[i] - '0');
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

bool scanshort(std::string_view& in, int16_t& out) {
  int64_t value;
  if (!scanlong(in, value)) return false;
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
  return true;
}

bool scandouble(std::string_view& in, double& out) { return scanreal(in, out, "%lf%n"); }
bool scanfloat(std::string_view& in, float& out) { return scanreal(in, out, "%f%n"); }

bool scanword(std::string_view& in, std::string& out, size_t width) {
  skipblanks(in);
  size_t i = 0;
  while (i < in.size() && i < width && !isblankc(in[i]) && in[i] != '\0') ++i;
  if (i == 0) return false;
  out.assign(in.substr(0, i));
  in.remove_prefix(i);
  return true;
}
