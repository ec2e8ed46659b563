#include "svg/bounds.h"

#include <algorithm>

namespace svg {

namespace {

constexpr double minmarginpixels = 44;

// Pixels per unit for a frame whose larger side is `larger` units.
double scaleof(double larger) { return larger >= 64 && larger <= 4096 ? 1 : 1024 / larger; }

Frame frame(double minx, double miny, double maxx, double maxy, double scale) {
  Frame f;
  f.x = minx;
  f.y = -maxy;
  f.width = maxx - minx;
  f.height = maxy - miny;
  auto side = [scale](double units) { return std::max(1.0, std::round(units * scale * 100) / 100); };
  f.pixelwidth = side(f.width);
  f.pixelheight = side(f.height);
  return f;
}

}  // namespace

Frame framearound(const Bounds& b) {
  if (b.empty()) return frame(0, 0, 100, 100, 1);
  double larger = std::max(b.maxx() - b.minx(), b.maxy() - b.miny());
  // A box too small to scale up to the pixels is taken as a point.
  double margin = larger >= 1e-6 ? larger * 0.05 : 1;
  double scale = scaleof(larger + 2 * margin);
  margin = std::max(margin, minmarginpixels / scale);
  return frame(b.minx() - margin, b.miny() - margin, b.maxx() + margin, b.maxy() + margin, scale);
}

Frame frameof(double width, double height) { return frame(0, 0, width, height, scaleof(std::max(width, height))); }

}  // namespace svg
