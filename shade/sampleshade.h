// A small shade file: a picture 640 wide and 350 high holding a few coloured
// polygons (a triangle, a square, a pentagon, a two-corner line and a
// one-corner polygon), then the end record.
#pragma once

#include <string>

namespace shade {

std::string sampleshade();

}  // namespace shade
