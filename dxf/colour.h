// The colours of a DXF file: every pen of the one palette (shapes/palette.h)
// as a true colour, so that the DXF and the SVG look alike, and as the
// nearest of the 255 standard colour indices, for readers that know no true
// colour.
#pragma once

#include <cstdint>

namespace dxf {

// The palette's colour of pen (or shade colour number) `n` as 0xRRGGBB.
uint32_t truecolour(int n);

// The colour 0xRRGGBB of the standard colour index `index`, 1 to 255:
// 1 to 9 the named colours (red, yellow, green, cyan, blue, magenta, white,
// two greys); 10 to 249 twenty-four hues 15 degrees apart, ten shades each
// (five levels of brightness, each full and half saturated); 250 to 255
// greys from black to white.
uint32_t indexcolour(int index);

// The standard colour index, 1 to 255, nearest to `rgb` (by the distance of
// the red, green and blue values); of equally near ones the lowest. Index 7
// stands for white on a dark screen and black on a light one, and so is
// never chosen.
int nearestindex(uint32_t rgb);

}  // namespace dxf
