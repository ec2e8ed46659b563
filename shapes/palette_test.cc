// The palette: a colour of its own for every number, neighbours told apart,
// and the numbers outside 1 to 31 where the documentation puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "shapes/palette.h"

namespace {

using shapes::colourof;

struct Rgb {
  double r, g, b;
};

Rgb rgbof(const std::string& colour) {
  long v = std::strtol(colour.c_str() + 1, nullptr, 16);
  return {double(v >> 16 & 255), double(v >> 8 & 255), double(v & 255)};
}

double distance(const std::string& a, const std::string& b) {
  Rgb x = rgbof(a), y = rgbof(b);
  return std::sqrt((x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b));
}

TEST(Palette, EveryNumberHasAColourOfItsOwnThatShowsOnWhite) {
  std::set<std::string> seen;
  for (int n = 1; n <= shapes::palettesize; ++n) {
    std::string c = colourof(n);
    ASSERT_EQ(c.size(), 7u) << n;
    EXPECT_EQ(c.find_first_not_of("#0123456789abcdef"), std::string::npos) << n;
    seen.insert(c);
    EXPECT_GT(distance(c, "#ffffff"), 120) << n << " " << c;
    EXPECT_GT(distance(c, colourof(0)), 40) << n << " " << c << " looks like the grey of no number";
  }
  EXPECT_EQ(seen.size(), size_t(shapes::palettesize));
}

TEST(Palette, NeighbouringNumbersAreFarApart) {
  for (int n = 1; n <= shapes::palettesize; ++n) {
    int next = n % shapes::palettesize + 1;  // 31 and 1 meet where the numbers wrap
    EXPECT_GT(distance(colourof(n), colourof(next)), 100) << n << " " << colourof(n) << " and " << next << " "
                                                          << colourof(next);
  }
}

TEST(Palette, NumbersOutsideOneTo31) {
  struct Case {
    int n;
    int same;  // the number whose colour it takes; 0 for grey
  };
  for (Case c : {Case{32, 1}, Case{62, 31}, Case{63, 1}, Case{255, 7}, Case{4096, 4}, Case{32767, 31}}) {
    EXPECT_STREQ(colourof(c.n), colourof(c.same)) << c.n;
  }
  for (int n : {0, -1, -32768}) EXPECT_STREQ(colourof(n), "#808080") << n;
  EXPECT_STREQ(colourof(1), "#000000");
}

}  // namespace
