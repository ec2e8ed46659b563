// The frame around what a picture draws: the margin, the flipped y axis and
// the size in pixels, also at the edges of what is drawable.
#include <gtest/gtest.h>

#include <cmath>

#include "svg/bounds.h"

namespace {

using svg::Bounds;
using svg::Frame;

TEST(Frame, BoxWithAMarginInTheSvgsCoordinates) {
  struct Case {
    std::initializer_list<std::pair<double, double>> points;
    Frame want;
  };
  const Case cases[] = {
      // 5 % of the larger side on every side, but 44 pixels at least; y
      // flipped.
      {{{0, 0}, {2000, 1000}}, {-100, -1100, 2200, 1200, 2200, 1200}},
      {{{0, 0}, {100, 50}}, {-44, -94, 188, 138, 188, 138}},
      {{{0, 0}, {100, 0}}, {-44, -44, 188, 88, 188, 88}},
      {{{0, 0}, {60, 10}}, {-44, -54, 148, 98, 148, 98}},
      // Small enough to be scaled up: 5 % will do.
      {{{0, 0}, {50, 10}}, {-2.5, -12.5, 55, 15, 1024, 279.27}},
      // A single point: one unit around it; scaled up to 1024 pixels.
      {{{3, 4}}, {2, -5, 2, 2, 1024, 1024}},
      // Nothing drawn: the square of 100 units.
      {{}, {0, -100, 100, 100, 100, 100}},
      // Large: scaled down to 1024 pixels on the larger side, where 5 % are
      // more than 44 pixels.
      {{{-1000, 0}, {9000, 5000}}, {-1500, -5500, 11000, 6000, 1024, 558.55}},
  };
  for (const Case& c : cases) {
    Bounds b;
    for (auto [x, y] : c.points) b.add(x, y);
    Frame f = svg::framearound(b);
    EXPECT_DOUBLE_EQ(f.x, c.want.x);
    EXPECT_DOUBLE_EQ(f.y, c.want.y);
    EXPECT_DOUBLE_EQ(f.width, c.want.width);
    EXPECT_DOUBLE_EQ(f.height, c.want.height);
    EXPECT_DOUBLE_EQ(f.pixelwidth, c.want.pixelwidth);
    EXPECT_DOUBLE_EQ(f.pixelheight, c.want.pixelheight);
  }
}

TEST(Frame, ExactExtentOfAShadePicture) {
  Frame f = svg::frameof(640, 350);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, -350);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 350);
  EXPECT_EQ(f.pixelwidth, 640);
  EXPECT_EQ(f.pixelheight, 350);
  Frame small = svg::frameof(40, 20);  // scaled up
  EXPECT_EQ(small.pixelwidth, 1024);
  EXPECT_EQ(small.pixelheight, 512);
  Frame thin = svg::frameof(32767, 1);
  EXPECT_EQ(thin.pixelwidth, 1024);
  EXPECT_EQ(thin.pixelheight, 1);  // at least one pixel
}

TEST(Frame, EveryDrawableBoxGivesFiniteNumbers) {
  const double l = svg::coordinatelimit;
  for (auto [a, b] : {std::pair{-l, l}, std::pair{l, l}, std::pair{-l, -l + 1e-300}, std::pair{0.0, 5e-324}}) {
    Bounds box;
    box.add(a, a);
    box.add(b, b);
    Frame f = svg::framearound(box);
    for (double v : {f.x, f.y, f.width, f.height, f.pixelwidth, f.pixelheight, f.pixel()}) {
      EXPECT_TRUE(std::isfinite(v)) << a << " " << b;
    }
    EXPECT_GT(f.width, 0);
    EXPECT_GT(f.pixel(), 0);
  }
  EXPECT_FALSE(svg::drawable(NAN));
  EXPECT_FALSE(svg::drawable(INFINITY));
  EXPECT_FALSE(svg::drawable(1.0000001e15));
  EXPECT_TRUE(svg::drawable(-1e15));
}

}  // namespace
