#include "lib/numtext.h"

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
  int count = 1;
  while (count < 20 && value >= tens[count]) ++count;
  return count;
}

char* putunsigned(char* out, uint64_t value) {
  int count = digitcount(value);
  char* p = out + count;
  while (value >= 100) {
    unsigned pair = static_cast<unsigned>(value % 100) * 2;
    value /= 100;
    *--p = pairs[pair + 1];
    *--p = pairs[pair];
  }
  if (value >= 10) {
    unsigned pair = static_cast<unsigned>(value) * 2;
    *--p = pairs[pair + 1];
    *--p = pairs[pair];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return out + count;
}

}  // namespace

char* putint(char* out, int64_t value) {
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

constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// A value in [1e-4, 1e15) that is the double nearest to a decimal D of at
// most 15 significant digits: such a decimal is exactly what "%.15g" prints.
// (The value lies within half a unit in its last place of D, far below half
// the spacing of 15-digit decimals, so rounding it to 15 digits gives D.)
// D is found in one step: scaled so that its first digit is the 15th before
// the point, the value rounds to D's digits as an integer N; and D exists
// exactly when N / 10^k, correctly rounded, is the value again.
char* putdecimal(char* out, double value) {
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
  // The exponent of the first digit: from the binary exponent (log10 2 is
  // about 78913 / 2^18) it is found, or one too small.
  uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  int exponent = ((static_cast<int>(bits >> 52) - 1023) * 78913) >> 18;
  double next = exponent + 1 >= 0 ? powers[exponent + 1] : 1.0 / powers[-(exponent + 1)];
  if (magnitude >= next) ++exponent;
  int k = precision - 1 - exponent;  // 0 to 18
  double scaled = magnitude * powers[k];
  uint64_t n = static_cast<uint64_t>(scaled + 0.5);
  if (static_cast<double>(n) / powers[k] != magnitude) return nullptr;
  // Drop trailing zeros: formatg would, but fewer digits are cheaper.
  while (k >= 8 && n % 100000000 == 0) n /= 100000000, k -= 8;
  while (k >= 2 && n % 100 == 0) n /= 100, k -= 2;
  if (k >= 1 && n % 10 == 0) n /= 10, --k;
  char digits[24];
  int count = static_cast<int>(putunsigned(digits, n) - digits);
  return formatg(out, value < 0, digits, count, count - 1 - k);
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
  if (char* end = putdecimal(out, value)) return end;
  if (char* end = putexact(out, value)) return end;
  // Within the decimal range a value of at most 15 digits was found above;
  // outside it the shortest form may still be short enough.
  double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) {
    if (char* end = putshort(out, value)) return end;
  }
  return std::to_chars(out, out + maxnumber, value, std::chars_format::general, precision).ptr;
}
