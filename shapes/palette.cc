#include "shapes/palette.h"

namespace shapes {

namespace {

// Index n is the colour of number n; 0 is the colour of numbers below 1.
constexpr const char* colours[palettesize + 1] = {
    "#808080",                                              // no number
    "#000000", "#d62728", "#2ca02c", "#1f4fd8", "#ff7f0e",  // 1 to 5
    "#9467bd", "#17becf", "#e377c2", "#8c564b", "#bcbd22",  // 6 to 10
    "#000080", "#ff1493", "#006400", "#b8860b", "#4b0082",  // 11 to 15
    "#00ced1", "#8b0000", "#32cd32", "#ff00ff", "#4682b4",  // 16 to 20
    "#a0522d", "#9acd32", "#c71585", "#008080", "#ff4500",  // 21 to 25
    "#6a5acd", "#808000", "#dc143c", "#2e8b57", "#daa520",  // 26 to 30
    "#483d8b",                                              // 31
};

}  // namespace

const char* colourof(int n) {
  if (n < 1) return colours[0];
  return colours[(n - 1) % palettesize + 1];
}

}  // namespace shapes
