/*
 * Formats numbers and the opening elements of an SVG into strings, and passes finished pieces to
 * the output file. The append functions only extend the caller's string; SvgFile does the writing
 * and turns later writes into no-ops after a failure. The root element stays open until the caller
 * writes the tail.
 */
#include "svg/svgwriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include "svg/xmltext.h"

namespace svg {

namespace {

template <typename Real>
void shortest(std::string& out, Real v) {
  // Negating a y of 0 gives -0, which compares equal to 0 and is replaced here.
  if (v == 0) v = 0;  // -0 as 0
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, result.ptr);
}

}  // namespace

void appendnumber(std::string& out, double v) { shortest(out, v); }
void appendnumber(std::string& out, float v) { shortest(out, v); }

double rounded(double v, int digits) {
  if (v == 0 || !std::isfinite(v)) return v;
  // For 0.0123456 and four digits the logarithm's floor is -2, so the scale is 1e5: 1234.56 rounds
  // to 1235, giving 0.01235.
  double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(std::fabs(v))));
  double r = std::round(v * scale) / scale;
  // For a tiny value such as 1e-310 the scale overflows to infinity; the value is then returned
  // unrounded.
  return std::isfinite(r) ? r : v;
}

void appenddata(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v > 0 ? "Infinity" : "-Infinity";
  } else {
    appendnumber(out, v);
  }
}

void appendattribute(std::string& out, std::string_view name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  appendnumber(out, v);
  out += '"';
}

void appendhead(std::string& out, const Frame& f, std::string_view attributes, std::string_view title) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
  appendattribute(out, "width", f.pixelwidth);
  appendattribute(out, "height", f.pixelheight);
  out += " viewBox=\"";
  appendnumber(out, f.x);
  out += ' ';
  appendnumber(out, f.y);
  out += ' ';
  appendnumber(out, f.width);
  out += ' ';
  appendnumber(out, f.height);
  out += '"';
  // Inserted as it stands, so it must already be valid markup; only the title is escaped.
  out += attributes;
  out += ">\n<title>";
  appendxml(out, title);
  out += "</title>\n";
}

void appendbackground(std::string& out, const Frame& f) {
  out += "<rect id=\"background\"";
  appendattribute(out, "x", f.x);
  appendattribute(out, "y", f.y);
  appendattribute(out, "width", f.width);
  appendattribute(out, "height", f.height);
  out += " fill=\"#ffffff\"/>\n";
}

void SvgFile::write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  if (file_.write(bytes.data(), static_cast<long>(bytes.size())) != static_cast<long>(bytes.size())) {
    error_ = errno != 0 ? errno : EIO;
  }
}

}  // namespace svg
