// Writing the lines of an ASCII DXF file: each group is its code on one
// line and its value on the next. The output is buffered and goes to the
// file in large pieces; the first failed write is kept and ends the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace dxf {

class Groups {
 public:
  explicit Groups(File& file) : file_(file) { buffer_.reserve(bufferbytes + 1024); }
  Groups(const Groups&) = delete;
  Groups& operator=(const Groups&) = delete;

  // A value that the program itself spells (names, markers of sections):
  // it must be printable ASCII of one line.
  void name(int code, std::string_view value);
  // A text of the file, in code page 437, as dxftext.h writes it.
  void text(int code, std::string_view dos);
  // A real in its shortest form that reads back as the same double ("12.5",
  // "1e+15"); -0 is written 0. It must be finite.
  void real(int code, double v);
  void integer(int code, long v);
  // A handle: upper-case hexadecimal, no leading zeros.
  void handle(int code, uint64_t h);
  // A point: the codes `code`, `code` + 10 and, with `z`, `code` + 20.
  void point(int code, double x, double y, bool z = true);

  // Writes what is buffered; false when a write failed (error() says why).
  bool flush();
  int error() const { return error_; }

 private:
  static constexpr size_t bufferbytes = 1 << 16;
  void code(int c);
  void end();

  File& file_;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace dxf
