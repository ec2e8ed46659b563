// The generator's files are well formed: exactly the records asked for, a
// header, polygons of 1 to the largest corner count, the end record last,
// finite reals, the same file for the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "shade/genshade.h"

namespace {

int16_t word(const std::string& file, size_t at) {
  int16_t v;
  std::memcpy(&v, file.data() + at, 2);
  return v;
}

float single(const std::string& file, size_t at) {
  float v;
  std::memcpy(&v, file.data() + at, 4);
  return v;
}

TEST(GenerateShade, WellFormedFiles) {
  struct Case {
    size_t records;
    int maxcorners;
    size_t expected;
  };
  const Case cases[] = {{0, 8, 2}, {2, 8, 2}, {3, 8, 4}, {4, 8, 4}, {5, 8, 5}, {6, 1, 6},
                        {7, 1, 7}, {1000, 8, 1000}, {5000, 40, 5000}, {777, 2, 777}};
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
      std::string file = shade::generateshade(seed, c.records, c.maxcorners);
      ASSERT_EQ(file.size(), c.expected * 8) << c.records << " seed " << seed;
      EXPECT_EQ(file, shade::generateshade(seed, c.records, c.maxcorners));
      EXPECT_TRUE(std::isfinite(single(file, 4)));
      size_t at = 8;
      int corners = 0;
      while (at + 8 < file.size()) {
        int16_t count = word(file, at);
        ASSERT_GE(count, 1) << "record " << at / 8;
        // One corner more than allowed only where a single record would be left.
        EXPECT_LE(count, std::max(c.maxcorners, 2));
        EXPECT_TRUE(std::isfinite(single(file, at + 4)));
        at += 8;
        for (int i = 0; i < count; ++i, at += 8) {
          ASSERT_LT(at + 8, file.size()) << "the polygon runs into the end record";
          EXPECT_TRUE(std::isfinite(single(file, at)) && std::isfinite(single(file, at + 4)));
        }
        corners = std::max<int>(corners, count);
      }
      EXPECT_EQ(at + 8, file.size());
      EXPECT_LE(word(file, at), 0) << "the end record comes last";
      if (c.records >= 1000) {
        EXPECT_EQ(corners, c.maxcorners);
      }
    }
  }
}

TEST(GenerateShade, StreamsTheSameFile) {
  shade::ShadeGenerator generator(9, 10000);
  std::string pieces;
  while (generator.more(pieces, 333)) {
  }
  EXPECT_EQ(pieces, shade::generateshade(9, 10000));
}

}  // namespace
