/*
 * Turns pens and standard colour indices into 0xRRGGBB values and finds the index that comes
 * nearest to such a value. The index table is computed rather than stored: indexcolour takes the
 * named colours and greys from short lists and works out 10 to 249 from a hue step and a shade.
 * nearestindex runs through that same table, so a change in indexcolour also moves the indices it
 * picks.
 */
#include "dxf/colour.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "shapes/palette.h"

namespace dxf {

namespace {

uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 255); }

// The full colour of hue step `h` (0 to 23, 15 degrees each).
void hue(int h, double out[3]) {
  // Along each sixth of the circle one channel ramps in four steps.
  static const double ramp[] = {0, 63, 127, 191, 255};
  // Step 1 is 63 on the way up and ramp[3], 191, on the way down: h = 5 gives sixth 1 and the
  // colour 191, 255, 0.
  int sixth = h / 4, step = h % 4;
  double up = ramp[step], down = ramp[4 - step];
  const double colours[6][3] = {{255, up, 0}, {down, 255, 0}, {0, 255, up},
                                {0, down, 255}, {up, 0, 255}, {255, 0, down}};
  for (int i = 0; i < 3; ++i) out[i] = colours[sixth][i];
}

}  // namespace

uint32_t truecolour(int n) {
  const char* hex = shapes::colourof(n);
  // The digits start after the palette text's first character.
  return static_cast<uint32_t>(std::strtoul(hex + 1, nullptr, 16));
}

uint32_t indexcolour(int index) {
  static const uint32_t named[] = {0,
                                   rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 255, 255),
                                   rgb(0, 0, 255), rgb(255, 0, 255), rgb(255, 255, 255), rgb(128, 128, 128),
                                   rgb(192, 192, 192)};
  if (index >= 1 && index <= 9) return named[index];
  if (index >= 250 && index <= 255) {
    static const int greys[] = {0, 101, 102, 153, 204, 255};
    int g = greys[index - 250];
    return rgb(g, g, g);
  }
  if (index < 10 || index > 249) return 0;
  double base[3];
  hue((index - 10) / 10, base);
  int shade = (index - 10) % 10;
  static const double levels[] = {255, 165, 127, 76, 38};
  double level = levels[shade / 2] / 255;
  int c[3];
  for (int i = 0; i < 3; ++i) {
    // The odd shades are half saturated: half way to white.
    double v = shade % 2 == 0 ? base[i] : std::floor(base[i] + (255 - base[i]) / 2);
    c[i] = static_cast<int>(std::lround(v * level));
  }
  return rgb(c[0], c[1], c[2]);
}

int nearestindex(uint32_t colour) {
  int best = 1;
  long bestdistance = -1;
  for (int index = 1; index <= 255; ++index) {
    if (index == 7) continue;
    uint32_t c = indexcolour(index);
    long d = 0;
    for (int shift : {16, 8, 0}) {
      long diff = channel(c, shift) - channel(colour, shift);
      d += diff * diff;
    }
    // The strict comparison keeps the earlier index on a tie; the negative start lets the first
    // candidate in.
    if (bestdistance < 0 || d < bestdistance) {
      best = index;
      bestdistance = d;
    }
  }
  return best;
}

}  // namespace dxf
