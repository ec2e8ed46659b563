#include "text/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::string printed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15lg", value);
  return text;
}

std::string ours(double value) {
  std::string out;
  appendreal(out, value);
  return out;
}

TEST(AppendReal, KnownForms) {
  EXPECT_EQ(ours(1.5), "1.5");
  EXPECT_EQ(ours(0.1), "0.1");
  EXPECT_EQ(ours(100), "100");
  EXPECT_EQ(ours(1e20), "1e+20");
  EXPECT_EQ(ours(static_cast<double>(0.1f)), "0.100000001490116");
  EXPECT_EQ(ours(static_cast<double>(100.3f)), "100.300003051758");
  EXPECT_EQ(ours(-0.0), "-0");
  EXPECT_EQ(ours(1e-5), "1e-05");
}

TEST(AppendReal, SameAsPrintfOnEveryKindOfValue) {
  std::mt19937_64 random(7);
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(), 1e15, 999999999999999.0,
                                9999999999999995.0, 0.0001, 0.00009999999999999999, 9999999.0};
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(std::ldexp(static_cast<double>(random() % 100000) / 7.0, static_cast<int>(random() % 80) - 40));
    float single;
    uint32_t low = static_cast<uint32_t>(bits);
    std::memcpy(&single, &low, sizeof single);
    values.push_back(static_cast<double>(single));
    // Short decimals and their neighbours, the common case of a drawing.
    double decimal = static_cast<double>(random() % 100000000000000000ull) /
                     std::pow(10.0, static_cast<double>(random() % 22));
    values.push_back(decimal);
    values.push_back(std::nextafter(decimal, 0.0));
    values.push_back(-std::nextafter(decimal, 1e300));
  }
  for (double value : values) ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
}

TEST(AppendReal, EverySingleOfManyBinades) {
  // Widened singles take an exact path of their own; check a few million,
  // ties at the 16th digit included.
  std::mt19937 random(5);
  for (int i = 0; i < 3000000; ++i) {
    uint32_t bits = static_cast<uint32_t>(random());
    float single;
    std::memcpy(&single, &bits, sizeof single);
    double value = static_cast<double>(single);
    ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
  }
}

TEST(AppendReal, ShortBinaryFractionsAndTheirTies) {
  // k / 2^j has an exact decimal expansion; many end in a 5 just past the
  // fifteenth digit, a tie that printf breaks to even.
  for (int j = 0; j <= 80; ++j) {
    for (int k = 1; k < 4000; k += 2) {
      double value = std::ldexp(static_cast<double>(k), -j);
      ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
      ASSERT_EQ(ours(value * 1e7), printed(value * 1e7)) << std::hexfloat << value * 1e7;
    }
  }
}

TEST(AppendReal, AtTheEdgesOfItsPaths) {
  // Each power of ten (where the decimal exponent changes, the fixed and
  // exponent forms switch at 1e-4 and 1e15, and the guessed exponent is
  // checked against the nearest double), the largest values that round up
  // into a new digit (9.999999999999995 * 10^n), and a few steps around
  // each, as doubles and as widened singles, both signs.
  std::vector<double> values;
  auto around = [&values](double centre) {
    for (double start : {centre, static_cast<double>(static_cast<float>(centre))}) {
      double below = start, above = start;
      for (int step = 0; step < 4; ++step) {
        values.insert(values.end(), {below, above, -below, -above});
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, HUGE_VAL);
      }
      float single = static_cast<float>(start), up = single;
      for (int step = 0; step < 4; ++step) {
        values.insert(values.end(), {static_cast<double>(single), static_cast<double>(up)});
        single = std::nextafter(single, 0.0f);
        up = std::nextafter(up, HUGE_VALF);
      }
    }
  };
  for (int n = -45; n <= 40; ++n) {
    double power = std::pow(10.0, n);
    around(power);
    around(9.999999999999995 * power);
    around(9.99999999999999 * power);
    around(5.000000000000005 * power);
  }
  // Subnormals and the smallest normals, where the exact paths stop.
  for (double edge : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                      static_cast<double>(std::numeric_limits<float>::denorm_min()),
                      static_cast<double>(std::numeric_limits<float>::min()), 0x1p-1022 * 0.75}) {
    around(edge);
  }
  // Integers from 1e15 that end exactly half way between two 15-digit
  // decimals: ties, broken to even.
  for (int k = 0; k < 10; ++k) {
    values.insert(values.end(), {1e15 + 10 * k + 5, 1e16 + 100 * k + 50, -(1e15 + 10 * k + 5)});
  }
  // Every count of digits after the point, integers of up to fifteen
  // digits with and without trailing zeros.
  values.insert(values.end(), {123456789012345.0, 100000000000000.0, 12345678901234.5, 1.23456789012345,
                               0.000123456789012345, 0.00012, 120000.0, 1200000.5, 3.0, 0.5, 1e14 + 0.5});
  for (double value : values) ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
}

TEST(AppendReal, DecimalsOfFewPlacesAndTheirNeighbours) {
  // Decimals of 0 to 5 places and 1 to 15 digits, the doubles nearest to
  // them and the doubles on either side, both signs: where a value is a
  // short decimal, where it only lies near one, and the largest magnitudes
  // such a decimal has; then every count of trailing zeros in four places.
  std::mt19937_64 random(11);
  std::vector<double> values;
  for (int places = 0; places <= 5; ++places) {
    for (int digits = 1; digits <= 15; ++digits) {
      for (int n = 0; n < 200; ++n) {
        auto low = static_cast<uint64_t>(std::pow(10.0, digits - 1));
        uint64_t whole = low + random() % (9 * low);
        double value = static_cast<double>(whole) / std::pow(10.0, places);
        for (double x : {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)}) {
          values.insert(values.end(), {x, -x});
        }
      }
    }
  }
  for (double edge : {1e11, 99999999999.9999, 0.0001, 0.00005, 0.00015, 1e-5, 4.99995, 10000000000.0001}) {
    for (double x : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, HUGE_VAL)}) {
      values.insert(values.end(), {x, -x});
    }
  }
  for (double x : {1.0, 1.1, 1.01, 1.001, 1.0001, 10.1, 10.01, 10.001, 10.0001, 0.5, 0.05, 0.005, 0.0005}) {
    values.insert(values.end(), {x, -x, x + 0.1, x * 3});
  }
  for (double value : values) ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
}

TEST(AppendReal, SinglesWhereTheExactWindowEnds) {
  // Widened singles are rounded exactly down to 1e-30 and doubles down to
  // 1e-18, by the other paths below: a stride through every single of the
  // binades from 2^-110 to 2^-50 crosses both limits.
  for (int binade = -110; binade < -50; ++binade) {
    for (uint32_t fraction = 0; fraction < (1u << 23); fraction += 379) {
      float single = std::ldexp(1.0f + static_cast<float>(fraction) / 8388608.0f, binade);
      double value = static_cast<double>(single);
      ASSERT_EQ(ours(value), printed(value)) << std::hexfloat << value;
    }
  }
}

TEST(AppendInt, Forms) {
  // Every count of digits, and the powers of ten around each.
  for (uint64_t power = 1; power <= 1000000000000000000ull; power *= 10) {
    for (int64_t value : {int64_t(power) - 1, int64_t(power), int64_t(power) + 1, -int64_t(power)}) {
      std::string got;
      appendint(got, value);
      ASSERT_EQ(got, std::to_string(value));
    }
  }
  std::string out;
  appendint(out, 0);
  out += '|';
  appendint(out, -32768);
  out += '|';
  appendint2(out, 5);
  out += '|';
  appendint2(out, 15);
  out += '|';
  appendint(out, INT64_MIN);
  EXPECT_EQ(out, "0|-32768| 5|15|-9223372036854775808");
}

}  // namespace
