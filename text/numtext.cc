#include "text/numtext.h"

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
  if (value >= 0 && value < 10) {  // most switches and small counts
    *out = static_cast<char>('0' + value);
    return out + 1;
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

// Digits of a 128-bit number below 10^38; returns their count.
int digitsof(unsigned __int128 n, char* out) {
  constexpr uint64_t e19 = 10000000000000000000ull;
  if (n <= UINT64_MAX) return static_cast<int>(putunsigned(out, static_cast<uint64_t>(n)) - out);
  uint64_t low = static_cast<uint64_t>(n % e19);
  uint64_t high = static_cast<uint64_t>(n / e19);
  int count = static_cast<int>(putunsigned(out, high) - out);
  char tail[24];
  int length = static_cast<int>(putunsigned(tail, low) - tail);
  std::memset(out + count, '0', static_cast<size_t>(19 - length));
  std::memcpy(out + count + 19 - length, tail, static_cast<size_t>(length));
  return count + 19;
}

struct Fives {
  unsigned __int128 power[45];
  constexpr Fives() : power() {
    power[0] = 1;
    for (int i = 1; i < 45; ++i) power[i] = power[i - 1] * 5;
  }
};
constexpr Fives fives;

// "%.15g" of a normal value in [1e-18, 1e15) by exact integer arithmetic:
// value = m * 2^e, so value * 10^k = m * 5^k * 2^(k+e), and with k chosen so
// that this lies in [10^14, 10^15) its integer part is the first 15 digits,
// rounded (half to even, as printf rounds) from the bits shifted out.
// m * 5^k fits in 128 bits for k up to 32.
char* putfifteen(char* out, double value) {
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-18 && magnitude < 1e15)) return nullptr;
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int e = biased - 1075;
  // The exponent of the first digit: from the binary exponent (log10 2 is
  // about 78913 / 2^18) it is found, or one off; the digits tell which.
  int exponent = ((biased - 1023) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int k = precision - 1 - exponent;
    if (k < 0 || k > 32) return nullptr;
    unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * fives.power[k];
    int shift = -(k + e);  // always positive in this range
    if (shift <= 0 || shift >= 128) return nullptr;
    unsigned __int128 whole = product >> shift;
    if (whole < tens[precision - 1]) {
      --exponent;
      continue;
    }
    if (whole >= tens[precision]) {
      ++exponent;
      continue;
    }
    uint64_t n = static_cast<uint64_t>(whole);
    unsigned __int128 rest = product - (whole << shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    int first = exponent;
    if (n == tens[precision]) {
      n = tens[precision - 1];
      ++first;
    }
    // Trailing zeros go: fewer digits to write.
    int count = precision;
    while (n % 100000000 == 0) n /= 100000000, count -= 8;
    while (n % 100 == 0) n /= 100, count -= 2;
    if (n % 10 == 0) n /= 10, --count;
    char digits[24];
    putunsigned(digits, n);
    return formatg(out, value < 0, digits, count, first);
  }
  return nullptr;
}

// A value whose binary mantissa has at most 24 bits (every single widened to
// double) and whose exponent is moderate has an exact decimal expansion of at
// most 39 digits: m * 2^e is m * 5^-e / 10^-e. Rounds it to 15 significant
// digits, ties to even, as printf does.
char* putexact(char* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0 || biased == 0x7FF || (fraction & ((uint64_t{1} << 29) - 1)) != 0) return nullptr;
  uint64_t mantissa = (fraction | (uint64_t{1} << 52)) >> 29;  // 24 bits
  int exponent = biased - 1075 + 29;                            // value = mantissa * 2^exponent
  unsigned __int128 n = mantissa;
  int scale = 0;  // value = n / 10^scale
  if (exponent >= 0) {
    if (exponent > 96) return nullptr;  // below 10^38
    n <<= exponent;
  } else {
    if (exponent < -44) return nullptr;
    n *= fives.power[-exponent];
    scale = -exponent;
  }
  char digits[48];
  int count = digitsof(n, digits);
  int decimal = count - 1 - scale;  // exponent of the first digit
  if (count > precision) {
    // Round at the 15th digit: up above half, to even at exactly half.
    bool above = digits[precision] > '5';
    bool half = digits[precision] == '5';
    if (half) {
      for (int i = precision + 1; i < count; ++i) {
        if (digits[i] != '0') {
          above = true;
          break;
        }
      }
    }
    bool up = above || (half && !above && (digits[precision - 1] - '0') % 2 == 1);
    count = precision;
    if (up) {
      int i = precision - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';
        ++decimal;
      }
    }
  }
  return formatg(out, (bits >> 63) != 0, digits, count, decimal);
}

// "%.15g" from the shortest decimal that reads back to a normal value, when
// that has at most 15 digits (see appenddecimal for why it is then exact).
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

}  // namespace

char* putreal(char* out, double value) {
  auto put = [out](const char* text) {
    size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  };
  if (std::isnan(value)) return put(std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
  if (value == 0) return put(std::signbit(value) ? "-0" : "0");
  if (char* end = putfifteen(out, value)) return end;
  if (char* end = putexact(out, value)) return end;
  // Within the decimal range a value of at most 15 digits was found above;
  // outside it the shortest form may still be short enough.
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) {
    if (char* end = putshort(out, value)) return end;
  }
  return std::to_chars(out, out + maxnumber, value, std::chars_format::general, precision).ptr;
}
