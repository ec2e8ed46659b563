// The one palette of the pictures (tarvosvg, tarvodxf): the colour of a pen number (PN of a picture
// object) or of a shade colour number, as an SVG colour "#rrggbb".
//
// Numbers 1 to 31 each have a colour of their own, dark enough to show as a
// thin line on white, and chosen so that neighbouring numbers are far apart
// in hue or lightness (1 is black, 2 red, 3 green, 4 blue, ...). A number
// above 31 takes the colour of ((n - 1) mod 31) + 1, the pen that the shade
// conversion gives such a colour number; 0 and negative numbers draw grey
// (#808080), which no numbered colour is.
#pragma once

namespace shapes {

inline constexpr int palettesize = 31;

// The colour of number `n`: a 7-character string "#rrggbb", never null.
const char* colourof(int n);

}  // namespace shapes
