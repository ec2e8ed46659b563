#include "text/numtext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr uint64_t tens[] = {1ull,
                             10ull,
                             100ull,
                             1000ull,
                             10000ull,
                             100000ull,
                             1000000ull,
                             10000000ull,
                             100000000ull,
                             1000000000ull,
                             10000000000ull,
                             100000000000ull,
                             1000000000000ull,
                             10000000000000ull,
                             100000000000000ull,
                             1000000000000000ull,
                             10000000000000000ull,
                             100000000000000000ull,
                             1000000000000000000ull,
                             10000000000000000000ull};

constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitcount(uint64_t value) {
  // From the bit length (log10 2 is about 1233 / 4096), then one comparison.
  // (value | 1 moves no value across a power of ten, and makes 0 one digit.)
  int bitlength = 64 - __builtin_clzll(value | 1);
  int count = (bitlength * 1233) >> 12;
  return count + (count < 20 && (value | 1) >= tens[count] ? 1 : 0);
}

// The two digits of n (below 100) at out.
inline void puttwo(char* out, unsigned n) { std::memcpy(out, pairs + 2 * n, 2); }

// Exactly eight digits of n (below 10^8), leading zeros included, in 32-bit
// arithmetic.
inline void puteight(char* out, uint32_t n) {
  uint32_t high = n / 10000, low = n % 10000;
  puttwo(out, high / 100);
  puttwo(out + 2, high % 100);
  puttwo(out + 4, low / 100);
  puttwo(out + 6, low % 100);
}

char* putunsigned(char* out, uint64_t value) {
  int count = digitcount(value);
  char* p = out + count;
  // Eight digits at a time from the right while more than eight are left.
  while (value >= 100000000) {
    uint64_t quotient = value / 100000000;
    p -= 8;
    puteight(p, static_cast<uint32_t>(value - quotient * 100000000));
    value = quotient;
  }
  uint32_t rest = static_cast<uint32_t>(value);
  while (rest >= 100) {
    uint32_t quotient = rest / 100;
    p -= 2;
    puttwo(p, rest - quotient * 100);
    rest = quotient;
  }
  if (rest >= 10) {
    puttwo(p - 2, rest);
  } else {
    p[-1] = static_cast<char>('0' + rest);
  }
  return out + count;
}

}  // namespace

char* putint(char* out, int64_t value) {
  if (static_cast<uint64_t>(value) < 100) {  // most switches, small counts and codes
    if (value < 10) {
      *out = static_cast<char>('0' + value);
      return out + 1;
    }
    puttwo(out, static_cast<unsigned>(value));
    return out + 2;
  }
  if (value < 0) {
    *out++ = '-';
    return putunsigned(out, 0 - static_cast<uint64_t>(value));
  }
  return putunsigned(out, static_cast<uint64_t>(value));
}

char* putint2(char* out, int64_t value) {
  if (value >= 0 && value < 10) *out++ = ' ';
  return putint(out, value);
}

void appendint(std::string& out, int64_t value) {
  char text[maxnumber];
  out.append(text, putint(text, value));
}

void appendint2(std::string& out, int64_t value) {
  char text[maxnumber];
  out.append(text, putint2(text, value));
}

void appendreal(std::string& out, double value) {
  char text[maxnumber];
  out.append(text, putreal(text, value));
}

namespace {

constexpr int precision = 15;

// Writes a decimal given by its significant digits (at most 15, no leading
// zero) and the exponent of the first one, as "%g" with precision 15 does:
// exponent form below 1e-4 and from 1e15, fixed form otherwise, trailing
// zeros and a trailing point dropped.
char* copy(char* out, const char* from, int count) {
  std::memcpy(out, from, static_cast<size_t>(count));
  return out + count;
}

char* zeros(char* out, int count) {
  std::memset(out, '0', static_cast<size_t>(count));
  return out + count;
}

char* formatg(char* out, bool negative, const char* digits, int count, int exponent) {
  while (count > 1 && digits[count - 1] == '0') --count;
  if (negative) *out++ = '-';
  if (exponent < -4 || exponent >= precision) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = copy(out, digits + 1, count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *out++ = '0';
    return putunsigned(out, static_cast<uint64_t>(magnitude));
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = zeros(out, -exponent - 1);
    return copy(out, digits, count);
  }
  if (count <= exponent + 1) {
    out = copy(out, digits, count);
    return zeros(out, exponent + 1 - count);
  }
  out = copy(out, digits, exponent + 1);
  *out++ = '.';
  return copy(out, digits + exponent + 1, count - exponent - 1);
}

struct Fives {
  unsigned __int128 power[45];
  constexpr Fives() : power() {
    power[0] = 1;
    for (int i = 1; i < 45; ++i) power[i] = power[i - 1] * 5;
  }
};
constexpr Fives fives;

// 5^k for k up to 27 (below 2^63), shifted left by `extra[k]` bits to fill
// exactly 63 bits: a full mantissa times it has its first 15 digits within
// the high word.
struct Filled {
  uint64_t power[28];
  int extra[28];
  constexpr Filled() : power(), extra() {
    for (int k = 0; k < 28; ++k) {
      auto five = static_cast<uint64_t>(fives.power[k]);
      int length = 64 - std::countl_zero(five);
      extra[k] = 63 - length;
      power[k] = five << extra[k];
    }
  }
};
constexpr Filled filled;

// 10^n near the nearest double, n from -30 to 40: a first guess of the
// decimal exponent of a value is checked against it (and the guess against
// the digits it gives, so the powers above 10^22, made by rounded products,
// need not be the nearest).
struct Tens {
  double power[71];
  constexpr Tens() : power() {
    power[30] = 1;
    for (int i = 31; i < 71; ++i) power[i] = power[i - 1] * 10;
    // Each negative power from an exact positive one, by one rounding.
    unsigned __int128 big = 1;
    for (int i = 29; i >= 0; --i) {
      big *= 10;
      power[i] = 1.0 / static_cast<double>(big);
    }
  }
  constexpr double of(int n) const { return power[n + 30]; }
};
constexpr Tens tenpowers;

// The eight decimal digits of n (below 10^8) as the bytes 0 to 9 of a word,
// the first digit in its lowest byte (first in memory), leading zeros kept:
// two 4-digit halves in 32-bit lanes, split into 2-digit then 1-digit lanes
// by multiplying with rounded reciprocals (x * 10486 >> 20 is x / 100 below
// 10^4, x * 103 >> 10 is x / 10 below 100), no division, no memory.
inline uint64_t eightdigits(uint32_t n) {
  uint64_t merged = (n / 10000) | (static_cast<uint64_t>(n % 10000) << 32);
  uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007F0000007Full;
  uint64_t four = hundreds | ((merged - 100 * hundreds) << 16);
  uint64_t tens = ((four * 103) >> 10) & 0x000F000F000F000Full;
  return tens | ((four - 10 * tens) << 8);
}

inline void store16(char* to, unsigned __int128 word) { std::memcpy(to, &word, sizeof word); }

// Lays out "%.15g" of a value whose fifteen significant digits are n
// (10^14 <= n < 10^15) and whose first digit has the decimal exponent
// `exponent` (-30 to 38). The digits stay in registers as one 16-byte
// string, stored whole at each place they go; the end is then set back over
// what is not part of the number. At most 32 bytes from `out` are written.
inline char* layout(char* out, bool negative, uint64_t n, int exponent) {
  uint64_t high = n / 100000000;  // 7 digits, then 8
  uint64_t first = eightdigits(static_cast<uint32_t>(high));
  uint32_t low = static_cast<uint32_t>(n - high * 100000000);
  uint64_t second = low == 0 ? 0 : eightdigits(low);
  // The count of digits left once trailing zeros go: the last digit is the
  // highest byte of its word. (first holds a leading zero in its byte 0.)
  int count = second != 0 ? 15 - __builtin_clzll(second) / 8 : 7 - __builtin_clzll(first) / 8;
  constexpr uint64_t zeros = 0x3030303030303030ull;
  unsigned __int128 digits = ((first >> 8) | (second << 56) | zeros) |
                             (static_cast<unsigned __int128>((second >> 8) | zeros) << 64);
  *out = '-';
  char* p = out + (negative ? 1 : 0);
  if (exponent >= 0 && exponent < precision) {
    store16(p, digits);
    if (count <= exponent + 1) return p + exponent + 1;  // an integer: its zeros are digits
    p[exponent + 1] = '.';
    store16(p + exponent + 2, digits >> (8 * (exponent + 1)));
    return p + count + 1;
  }
  if (exponent < 0 && exponent >= -4) {
    std::memcpy(p, "0.000000", 8);
    store16(p + 1 - exponent, digits);
    return p + 1 - exponent + count;
  }
  p[0] = static_cast<char>(digits);
  p[1] = '.';
  store16(p + 2, digits >> 8);
  p += count > 1 ? count + 1 : 1;
  int magnitude = exponent < 0 ? -exponent : exponent;
  p[0] = 'e';
  p[1] = exponent < 0 ? '-' : '+';
  puttwo(p + 2, static_cast<unsigned>(magnitude));
  return p + 4;
}

// "%.15g" by exact integer arithmetic: value = m * 2^e, so value * 10^k =
// m * 5^k * 2^(k+e), and with k chosen so that this lies in [10^14, 10^15)
// its integer part is the first 15 digits, rounded (half to even, as printf
// rounds) from the bits shifted out. m * 5^k must fit in 128 bits: for a
// full mantissa k goes up to 32 (values from 1e-18), for one of at most 24
// bits (every single widened to double) up to 44 (values from 1e-30).
// Other values, those from 1e15, zeros, subnormals, infinities and NaNs are
// left to the other paths (null).
char* putfifteen(char* out, double value) {
  double magnitude = std::fabs(value);
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>(bits >> 52);
  if (!(magnitude < 1e15) || biased == 0) return nullptr;
  uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int e = biased - 1075;
  // The exponent of the first digit: from the binary exponent (log10 2 is
  // about 78913 / 2^18) it is found or one short, which the nearest double
  // to the next power of ten tells. Right at a power of ten that double may
  // lie on the wrong side: the digits then show it, and the loop moves on.
  int exponent = ((biased - 1023) * 78913) >> 18;
  if (exponent < -31) return nullptr;
  if (magnitude >= tenpowers.of(exponent + 1)) ++exponent;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int k = precision - 1 - exponent;
    if (k < 0 || k > 44) return nullptr;
    int shift = -(k + e);  // positive throughout this range
    uint64_t n;
    if (int low = shift + (k < 28 ? filled.extra[k] : 0) - 64; k < 28 && low >= 1 && low < 64) {
      // The common case in one 64 by 64 bit product: the integer part is
      // the high word's top bits, the rest its low bits and the low word.
      unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * filled.power[k];
      auto high = static_cast<uint64_t>(product >> 64);
      uint64_t whole = high >> low;
      if (whole < tens[precision - 1]) {
        --exponent;
        continue;
      }
      if (whole >= tens[precision]) {
        ++exponent;
        continue;
      }
      uint64_t rest = high & ((uint64_t{1} << low) - 1);
      uint64_t half = uint64_t{1} << (low - 1);
      bool below = static_cast<uint64_t>(product) != 0;
      n = whole + static_cast<uint64_t>((rest > half) | ((rest == half) & (below | ((whole & 1) != 0))));
    } else {
      uint64_t m = mantissa;
      if (k > 32) {
        // Only a mantissa of at most 24 bits (a single's) fits with this k.
        if ((m & ((uint64_t{1} << 29) - 1)) != 0) return nullptr;
        m >>= 29;
        shift -= 29;
      }
      if (shift <= 0 || shift >= 128) return nullptr;
      unsigned __int128 product = static_cast<unsigned __int128>(m) * fives.power[k];
      unsigned __int128 whole = product >> shift;
      if (whole < tens[precision - 1]) {
        --exponent;
        continue;
      }
      if (whole >= tens[precision]) {
        ++exponent;
        continue;
      }
      n = static_cast<uint64_t>(whole);
      unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
      unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      n += static_cast<uint64_t>((rest > half) | ((rest == half) & ((n & 1) != 0)));
    }
    if (n == tens[precision]) {  // rounded up into a new digit
      n = tens[precision - 1];
      ++exponent;
    }
    return layout(out, value < 0, n, exponent);
  }
  return nullptr;
}

// "%.15g" of a value from 1e15 by one exact division: value = m * 2^e, and
// with j the decimal exponent less 14, value / 10^j is m * 2^(e-j) / 5^j
// (m / (5^j * 2^(j-e)) while e < j), whose quotient is the first 15 digits
// and whose remainder rounds them, half to even. The dividend must fit in
// 128 bits and the divisor in 64 (j up to 27): every single widened to
// double, doubles up to about 1e27. Others are left to the other paths.
char* putlarge(char* out, double value) {
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e15 && magnitude < 1e39)) return nullptr;
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int e = biased - 1075;
  // Trailing zero bits go: the dividend of a single is then small.
  int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  e += zeros;
  int length = 64 - std::countl_zero(mantissa);
  int exponent = ((biased - 1023) * 78913) >> 18;
  if (magnitude >= tenpowers.of(exponent + 1)) ++exponent;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int j = exponent - (precision - 1);
    if (j < 1 || j > 27) return nullptr;
    auto divisor = static_cast<uint64_t>(fives.power[j]);
    unsigned __int128 dividend = mantissa;
    if (e >= j) {
      if (length + (e - j) > 127) return nullptr;
      dividend <<= e - j;
    } else {
      if (std::countl_zero(divisor) <= j - e) return nullptr;
      divisor <<= j - e;
    }
    unsigned __int128 quotient = dividend / divisor;
    if (quotient < tens[precision - 1]) {
      --exponent;
      continue;
    }
    if (quotient >= tens[precision]) {
      ++exponent;
      continue;
    }
    auto n = static_cast<uint64_t>(quotient);
    auto rest = static_cast<uint64_t>(dividend - quotient * divisor);
    // rest against half the divisor, without doubling it past 64 bits.
    n += static_cast<uint64_t>((rest > divisor - rest) | ((rest == divisor - rest) & ((n & 1) != 0)));
    if (n == tens[precision]) {  // rounded up into a new digit
      n = tens[precision - 1];
      ++exponent;
    }
    return layout(out, value < 0, n, exponent);
  }
  return nullptr;
}

// "%.15g" from the shortest decimal that reads back to a normal value, when
// that has at most 15 digits. It is then exact: the value lies within half
// an ulp of that decimal, and an ulp of a normal double is below a quarter
// of the spacing of 15-digit decimals, so rounding the value to 15 digits
// lands on the same decimal.
char* putshort(char* out, double value) {
  if (std::fabs(value) < 2.2250738585072014e-308) return nullptr;
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const char* p = text;
  const char* end = result.ptr;
  bool negative = *p == '-';
  if (negative) ++p;
  char digits[20];
  int count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  if (count > precision) return nullptr;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  return formatg(out, negative, digits, count, exponent);
}

// "%.15g" of a value that is the double nearest to a decimal of at most
// four places, n / 10^4 with n not 0 and below 10^15 in magnitude: most of
// a drawing's coordinates and sizes, and its integers. Null for others.
//
// That decimal is then the text: it has at most 15 significant digits, and
// a double lies within half an ulp of the decimal it is nearest to, which is
// below a quarter of the spacing of 15-digit decimals, so rounding the value
// to 15 digits gives it back; its exponent lies in -4..10, the fixed form.
// The test is exact: n / 10^4, a quotient of two exact doubles, is the
// double nearest to that decimal. Finding n may round; a wrong n only fails
// the test.
inline char* putplaces(char* out, double value) {
  if (!(std::fabs(value) < 1e11)) return nullptr;  // NaN too
  double scaled = value * 10000;
  auto n = static_cast<int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
  if (n == 0 || static_cast<double>(n) / 10000 != value) return nullptr;
  if (n < 0) *out++ = '-';
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t whole = magnitude / 10000;
  auto places = static_cast<unsigned>(magnitude - whole * 10000);
  if (whole < 10) {
    *out++ = static_cast<char>('0' + whole);
  } else {
    out = putunsigned(out, whole);
  }
  if (places == 0) return out;
  out[0] = '.';
  puttwo(out + 1, places / 100);
  puttwo(out + 3, places % 100);
  int zeros = places % 10 != 0 ? 0 : places % 100 != 0 ? 1 : places % 1000 != 0 ? 2 : 3;
  return out + 5 - zeros;
}

}  // namespace

char* putreal(char* out, double value) {
  auto put = [out](const char* text) {
    size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  };
  if (value == 0) return put(std::signbit(value) ? "-0" : "0");
  if (char* end = putplaces(out, value)) return end;
  if (std::isnan(value)) return put(std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
  if (char* end = putfifteen(out, value)) return end;
  if (char* end = putlarge(out, value)) return end;
  // Left are the subnormals, the tiny and the huge. The shortest form may
  // be short enough (1e-40, 1e300), though hardly ever for a widened single,
  // whose double has a mantissa of 24 bits and needs more digits.
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & ((uint64_t{1} << 29) - 1)) != 0) {
    if (char* end = putshort(out, value)) return end;
  }
  return std::to_chars(out, out + maxnumber, value, std::chars_format::general, precision).ptr;
}
