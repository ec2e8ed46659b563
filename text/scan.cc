#include "text/scan.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <type_traits>

namespace {

using namespace scandetail;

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

// The exponent of a plain real from `i` on, if it has one, and its end: the
// text's end or a blank. False when the text is no plain real.
[[gnu::always_inline]] inline bool plainend(std::string_view s, size_t i, Plain& p) {
  size_t n = s.size();
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t exponentdigits = 0;
    int exponent = 0;
    for (; i < n && isdigitc(s[i]); ++i, ++exponentdigits) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponentdigits == 0) return false;
    p.scale += negative ? -exponent : exponent;
  }
  if (i < n && !isblankc(s[i])) return false;
  p.length = i;
  return true;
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
  if (!plainend(s, i, p)) return {};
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
  if (!plainend(s, i, p)) return {};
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

// The C locale, made once. uselocale sets it for the calling thread alone,
// so the scan changes nothing that other threads of a host see. (Were it
// not to be had, uselocale of a null locale changes nothing.)
locale_t clocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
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
  // range) is read by the C library itself, in the C locale whatever locale
  // the process has set: a host's decimal comma must not change a number.
  std::string text(in);
  Real value;
  int used = 0;
  locale_t previous = uselocale(clocale());
  int got = std::sscanf(text.c_str(), format, &value, &used);
  uselocale(previous);
  if (got != 1) return false;
  out = value;
  in.remove_prefix(static_cast<size_t>(used));
  return true;
}

}  // namespace

bool scandouble(std::string_view& in, double& out) { return scanreal(in, out, "%lf%n"); }
bool scanfloat(std::string_view& in, float& out) { return scanreal(in, out, "%f%n"); }

bool scanword(std::string_view& in, std::string_view& out, size_t width) {
  skipblanks(in);
  size_t i = 0, n = std::min(in.size(), width);
  while (i < n) {
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time up to the first one below '!': only such a
      // byte can end the word (a blank or a NUL); the test flags the first
      // of them exactly.
      if (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, in.data() + i, sizeof word);
        uint64_t low = (word - 0x2121212121212121ull) & ~word & 0x8080808080808080ull;
        if (low == 0) {
          i += 8;
          continue;
        }
        i += static_cast<size_t>(std::countr_zero(low) / 8);
      }
    }
    if (isblankc(in[i]) || in[i] == '\0') break;
    ++i;
  }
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
