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
