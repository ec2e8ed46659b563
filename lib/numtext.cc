#include "lib/numtext.h"

#include <charconv>
#include <cmath>

void appendint(std::string& out, int64_t value) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendint2(std::string& out, int64_t value) {
  if (value >= 0 && value < 10) out.push_back(' ');
  appendint(out, value);
}

void appendreal(std::string& out, double value) {
  if (std::isnan(value)) {
    out.append(std::signbit(value) ? "-nan" : "nan");
    return;
  }
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  out.append(text, result.ptr);
}
