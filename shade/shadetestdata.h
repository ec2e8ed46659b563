// Test support for the shade translations: shade records built from their
// values, the console texts that every run shows, and the meter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace shadetest {

// memcpy stores the words in the machine's own byte order, which is the file's order only on a
// little-endian machine.
inline std::string bytes2(int16_t a, int16_t b) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &a, 2);
  std::memcpy(out.data() + 2, &b, 2);
  return out;
}

inline std::string bytesf(float x) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &x, 4);
  return out;
}

// Height comes before width, as in the file.
inline std::string header(int16_t height, int16_t width, float value = 0) {
  return bytes2(height, width) + bytesf(value);
}
inline std::string polygon(int16_t count, int16_t colour, float value = 0) {
  return bytes2(count, colour) + bytesf(value);
}
inline std::string point(float x, float y) { return bytesf(x) + bytesf(y); }
inline std::string endrecord() { return polygon(0, 0); }

inline const std::string banner =
    "DRAWING <---> Tarvo ascii conversion program Version 5.4 Revision 7 \r\n"
    "Copyright (c) 1989.\r\n";
inline const std::string workstart = "Work done:    %";
// The warning alone; a fresh workstart follows it on the console and is added by the test.
inline const std::string endsearly = "\r\n\aWarning: shade file ends before its end record\r\n";

// Records are numbered from 0, the header being record 0.
inline std::string shortrecord(int number) {
  return "\r\n\aWarning: short record number: " + std::to_string(number) + "\r\n";
}

// Four backspaces go back over the last four characters of workstart, or over the meter before,
// and four new ones replace them: 7 gives "  7%". This holds for 0 .. 100.
inline std::string meter(int percent) {
  char text[8];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  return std::string("\b\b\b\b") + text;
}

// The console of a successful run of plan.<in> to plan.<out>: `middle` is
// what the translator shows.
inline std::string shadetotext(const std::string& middle) {
  return banner + "Shade file: plan.shd to Tarvo ascii file: plan.twg\r\n" + middle +
         "\r\nClosing Shade file...\r\nSaving plan.twg...\r\n";
}
// The space before the line end of the first message belongs to the expected output; the other two
// directions have none.
inline std::string texttoshade(const std::string& middle) {
  return banner + "Tarvo ascii file: plan.twg to Shade file: plan.shd \r\n" + middle +
         "\r\nClosing Tarvo ascii file...\r\nSaving plan.shd...\r\n";
}
inline std::string shadetodrawing(const std::string& middle) {
  return banner + "Shade file: plan.shd to Drawing file: plan.2d\r\n" + middle +
         "\r\nClosing Shade file...\r\nSaving plan.2d...\r\n";
}

// Stands in place of the closing and saving messages when a translation fails.
inline const std::string aborted = "\r\n\aProgram aborted\r\n";

}  // namespace shadetest
