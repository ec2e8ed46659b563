// What the tests of tarvosvg share: the drawings and shade files they draw,
// and running the real checkers (xmllint, rsvg-convert) on an SVG.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "svg/svgcheck.h"

namespace svgtest {

// The full path of the program `name` on PATH, or "" where it is missing.
std::string findtool(const std::string& name);

// A 2D drawing: record 0, then the records appended.
class Drawing {
 public:
  Drawing();
  // Appends a picture object of class `code` with its fields set by key
  // lines as the interchange text writes them ("IN: 0 0", "DL: 100 0",
  // "LV: 3", "NT:text"), over the defaults of a picture.
  Drawing& picture(int code, const std::vector<std::string>& lines);
  // Appends a picture object whose real at `offset` is set to `value` after
  // the lines, for values that no text can give (NaN, infinities).
  Drawing& picture(int code, const std::vector<std::string>& lines, int offset, double value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A shade file: the header, then the records appended.
class Shade {
 public:
  Shade(int height, int width, float value = 0);
  Shade& polygon(int colour, std::initializer_list<std::pair<float, float>> corners, float value = 0);
  // The end record (a polygon of no corners).
  Shade& end();
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Renders `svg` with rsvg-convert at `zoom` and decodes the PNG. The
// image's error says what failed; `skipped` is set when rsvg-convert is
// missing.
svgcheck::Image rasterise(const std::string& svg, double zoom, bool& skipped);

// What xmllint --noout says of `svg`: "" when it is well-formed. Sets
// `skipped` when xmllint is missing.
std::string xmllint(const std::string& svg, bool& skipped);

}  // namespace svgtest
