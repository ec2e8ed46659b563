#include "lib/scan.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

inline bool isblankc(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void skipblanks(std::string_view& in) {
  size_t i = 0;
  while (i < in.size() && isblankc(in[i])) ++i;
  in.remove_prefix(i);
}

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

// Length of the plain decimal real at the start of `s` (sign, digits, point,
// digits, exponent), or 0 unless the whole run up to the next blank (or the
// end) is one. Only such tokens take the fast path; everything else is
// handed to the C library.
size_t plainreal(std::string_view s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && isdigitc(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isdigitc(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && isdigitc(s[i])) ++i, ++exponent;
    if (exponent == 0) return 0;
  }
  if (i < n && !isblankc(s[i])) return 0;
  return i;
}

template <typename Real>
bool scanreal(std::string_view& in, Real& out, const char* format) {
  skipblanks(in);
  if (size_t length = plainreal(in)) {
    std::string_view token = in.substr(0, length);
    bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-') token.remove_prefix(1);
    Real value;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc() && result.ptr == token.data() + token.size()) {
      out = negative ? -value : value;
      in.remove_prefix(length);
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
