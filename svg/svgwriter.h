// Writing an SVG document: numbers in their shortest exact form, the root
// element of a frame, and the output file with its first failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "shapes/records.h"
#include "svg/bounds.h"

namespace svg {

using shapes::Report;

// Appends `v`, which must be finite, in the shortest form that reads back
// as the same double ("12.5", "-3", "1e-07"); -0 is written "0".
void appendnumber(std::string& out, double v);
// The same for a single real, shortest as a single ("0.1", not the digits of
// its widened double).
void appendnumber(std::string& out, float v);

// `v` rounded to four (or `digits`) significant digits: for sizes that only
// need to look right (stroke widths, markers, fonts), so that they are short.
double rounded(double v, int digits = 4);

// Appends a value kept as data, which may be anything a file holds: finite
// numbers as appendnumber writes them, NaN as "NaN", the infinities as
// "Infinity" and "-Infinity" (the forms a script's number parser reads).
void appenddata(std::string& out, float v);

// Appends name="value" with a blank before it; the value is a number.
void appendattribute(std::string& out, std::string_view name, double v);

// Appends the XML declaration and the root element's start tag for `frame`
// (namespaces, pixel size, view box) with `attributes` (each with its
// leading blank) inside it, then a title element holding `title` (bytes of
// a file name: escaped, invalid UTF-8 replaced).
void appendhead(std::string& out, const Frame& frame, std::string_view attributes, std::string_view title);

// Appends a white rectangle that fills the frame, under everything drawn.
void appendbackground(std::string& out, const Frame& frame);

inline constexpr std::string_view tail = "</svg>\n";


// The SVG file being written: writes pieces as they come and keeps the
// error number of the first write that failed; after that nothing more is
// written.
class SvgFile {
 public:
  explicit SvgFile(File& file) : file_(file) {}

  void write(std::string_view bytes);
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  File& file_;
  int error_ = 0;
};

}  // namespace svg
