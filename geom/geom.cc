#include "geom/geom.h"

#include <cmath>
#include <limits>

namespace {

// Above this magnitude a step of 2 pi no longer changes a double.
constexpr double stuck = 72057594037927936.0;  // 2^56

// Below this the steps are taken one at a time: there are only a few.
constexpr double few = 128.0;

// Repeats y = y - 2 pi (each result rounded) while `more(y)`, for y > 0.
// Within one binade of spacing u every step that stays in the binade moves y
// by the same amount d, 2 pi rounded to a multiple of u, unless 2 pi / u lies
// exactly halfway between two integers (then the rounding alternates with
// the parity of y, and the steps are taken one at a time). So most steps of
// a binade can be taken as one jump of n * d, which is exact.
template <typename More>
double stepdown(double y, More more) {
  while (more(y)) {
    if (y >= few) {
      int exponent;
      std::frexp(y, &exponent);
      double low = std::ldexp(1.0, exponent - 1);
      double spacing = std::ldexp(1.0, exponent - 53);
      double units = twopi / spacing;  // exact: a power-of-two scaling
      bool tie = units * 2 == std::floor(units * 2) && units != std::floor(units);
      double step = std::nearbyint(units) * spacing;
      if (!tie && step > 0) {
        double jumps = std::floor((y - low) / step) - 3;
        if (jumps > 0) {
          y -= jumps * step;
          continue;
        }
      }
    }
    y -= twopi;
  }
  return y;
}

}  // namespace

double degreesToRadians(double x) { return x / 180.0 * pi; }

double normaliseAngle(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) >= stuck) x = std::fmod(x, twopi);
  if (x < 0) {
    // Adding 2 pi to a negative x is subtracting it from -x, mirrored.
    double y = stepdown(-x, [](double v) { return v > 0; });
    x = y == 0 ? 0.0 : -y;
  }
  return stepdown(x, [](double v) { return v >= twopi; });
}

int nearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-7 ? 1 : 0; }
