// The bounding-box pass: the box around every point that a picture draws,
// and the frame of the SVG made from it (its view box and its size in
// pixels).
//
// The SVG's y axis points down and the drawing's up, so every y written into
// the SVG is the drawing's -y; a frame is given in the SVG's coordinates.
#pragma once

#include <cmath>

#include "shapes/shapes.h"

namespace svg {

// Coordinates beyond the shapes' limit are not drawn, nor NaN and the
// infinities: any box of drawable points then has a finite size, and so has
// every number written into the SVG.
using shapes::coordinatelimit;
using shapes::drawable;

class Bounds {
 public:
  // Takes in the drawing's point (x, y); both must be drawable.
  void add(double x, double y) {
    if (x < minx_) minx_ = x;
    if (x > maxx_) maxx_ = x;
    if (y < miny_) miny_ = y;
    if (y > maxy_) maxy_ = y;
  }
  bool empty() const { return minx_ > maxx_; }
  double minx() const { return minx_; }
  double miny() const { return miny_; }
  double maxx() const { return maxx_; }
  double maxy() const { return maxy_; }

 private:
  double minx_ = INFINITY, miny_ = INFINITY, maxx_ = -INFINITY, maxy_ = -INFINITY;
};

struct Frame {
  // The view box, in the SVG's coordinates.
  double x = 0, y = 0, width = 1, height = 1;
  // The size of the picture in pixels.
  double pixelwidth = 1, pixelheight = 1;

  // Drawing units per pixel.
  double pixel() const { return width / pixelwidth; }
};

// The frame around `bounds`: a margin of 5 % of the box's larger side on
// every side (1 unit where the box is a single point, or one whose larger
// side is below 1e-6 units), and at least 44 pixels, room for a marker's
// label. An empty box gives the frame of the drawing's square (0, 0) to
// (100, 100).
//
// Pixels: one a unit where the box with its 5 % margin is 64 to 4096 units
// on its larger side, else so many that this side is 1024 pixels. Sides are
// rounded to hundredths of a pixel, at least 1.
Frame framearound(const Bounds& bounds);

// The frame of exactly the drawing's rectangle (0, 0) to (width, height),
// both above 0 and drawable; pixels as above, for this rectangle.
Frame frameof(double width, double height);

}  // namespace svg
