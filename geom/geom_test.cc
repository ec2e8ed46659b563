/*
 * Checks the angle and tolerance helpers against fixed values and against a plain loop that takes
 * one rounded step at a time. Where that loop can finish, results are compared bit for bit, since
 * the jumps in normaliseAngle must reproduce its rounding exactly; huge inputs are checked only
 * for landing in the range from 0 up to 2 pi.
 */
#include "geom/geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// The reduction exactly as described: one rounded step at a time.
double literal(double x) {
  while (x < 0) x += twopi;
  while (x >= twopi) x -= twopi;
  return x;
}

// Unlike ==, this tells -0.0 from 0.0.
bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DegreesToRadians, Values) {
  EXPECT_EQ(degreesToRadians(60), 1.0471975511965976);
  EXPECT_EQ(degreesToRadians(180), pi);
}

TEST(NormaliseAngle, KnownValues) {
  EXPECT_EQ(normaliseAngle(-pi / 2), 4.71238898038469);
  EXPECT_EQ(normaliseAngle(twopi), 0.0);
  EXPECT_EQ(normaliseAngle(7.0), 7.0 - twopi);
  // Adding 2 pi swallows the 1e-20 and gives exactly twopi, which the second reduction must still
  // bring down to 0.
  EXPECT_EQ(normaliseAngle(-1e-20), 0.0);
  EXPECT_FALSE(std::signbit(normaliseAngle(-twopi)));
  EXPECT_TRUE(samebits(normaliseAngle(-0.0), -0.0));
  EXPECT_TRUE(std::isnan(normaliseAngle(NAN)));
  EXPECT_TRUE(std::isnan(normaliseAngle(INFINITY)));
  EXPECT_TRUE(std::isnan(normaliseAngle(-INFINITY)));
}

TEST(NormaliseAngle, SameAsTheStepsForManyTurns) {
  std::mt19937_64 random(3);
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) {
    // Magnitudes stop at 2^16, so the literal loop needs at most about 10,400 steps per value.
    double magnitude = std::ldexp(1.0, static_cast<int>(random() % 17));
    double x = (static_cast<double>(random() % 1000000) / 1000000.0) * magnitude;
    values.push_back(random() % 2 ? x : -x);
  }
  // Around the binade where 2 pi falls halfway between two steps, and at
  // binade edges.
  for (double edge : {8.0, 16.0, 32.0, 64.0, 128.0, 256.0, 1024.0, 65536.0}) {
    for (int k = -3; k <= 3; ++k) {
      values.push_back(std::nextafter(edge, k < 0 ? 0.0 : 1e300) + k);
      values.push_back(-edge + k);
    }
  }
  for (double x : values) ASSERT_TRUE(samebits(normaliseAngle(x), literal(x))) << std::hexfloat << x;
}

TEST(NormaliseAngle, EndsQuicklyForHugeValues) {
  for (double x : {1e15, -1e15, 3.6e16, 1e300, -1e300, 1.7976931348623157e308}) {
    double r = normaliseAngle(x);
    EXPECT_GE(r, 0.0) << x;
    EXPECT_LT(r, twopi) << x;
  }
}

TEST(NearlyEqual, StrictTolerance) {
  EXPECT_EQ(nearlyEqual(1.0, 1.00000005), 1);
  EXPECT_EQ(nearlyEqual(1.0, 1.0000001), 0);
  // The difference equals the limit exactly, and the comparison is strictly less.
  EXPECT_EQ(nearlyEqual(0.0, 1e-7), 0);
  EXPECT_EQ(nearlyEqual(NAN, NAN), 0);
}

}  // namespace
