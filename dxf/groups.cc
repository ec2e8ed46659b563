/*
 * Builds each group in buffer_: a writer puts down the code line, appends the value and closes it
 * with end(), which passes the buffer to the file once it holds 65536 bytes. A smaller rest stays
 * there and no destructor writes it, so the caller must finish with flush(). end() ignores a
 * failure, which shows only in that last result or in error().
 */
#include "dxf/groups.h"

#include <cerrno>
#include <charconv>

#include "dxf/dxftext.h"

namespace dxf {

void Groups::code(int c) {
  // Right-aligned in three columns, as DXF files conventionally are.
  char digits[16] = {' ', ' ', ' '};
  auto [at, failed] = std::to_chars(digits + 3, digits + sizeof digits - 1, c);
  (void)failed;  // an int fits
  size_t n = static_cast<size_t>(at - (digits + 3));
  // The digits follow three blanks, of which `from` skips n: 0 becomes two blanks and "0", 62 one
  // blank and "62", and 1070 gets none.
  const char* from = n >= 3 ? digits + 3 : digits + n;
  *at++ = '\n';
  buffer_.append(from, static_cast<size_t>(at - from));
}

void Groups::end() {
  buffer_ += '\n';
  if (buffer_.size() >= bufferbytes) flush();
}

void Groups::name(int c, std::string_view value) {
  code(c);
  buffer_ += value;
  end();
}

void Groups::text(int c, std::string_view dos) {
  code(c);
  appenddxftext(buffer_, dos);
  end();
}

void Groups::real(int c, double v) {
  code(c);
  if (v == 0) v = 0;  // no "-0"
  char digits[32];
  auto [at, failed] = std::to_chars(digits, digits + sizeof digits, v);
  (void)failed;  // 32 characters hold every double
  buffer_.append(digits, at);
  end();
}

void Groups::integer(int c, long v) {
  code(c);
  char digits[24];
  auto [at, failed] = std::to_chars(digits, digits + sizeof digits, v);
  (void)failed;  // a long fits
  buffer_.append(digits, at);
  end();
}

void Groups::handle(int c, uint64_t h) {
  code(c);
  char digits[24];
  auto [at, failed] = std::to_chars(digits, digits + sizeof digits, h, 16);
  (void)failed;  // 16 hexadecimal digits at most
  for (char* d = digits; d < at; ++d) {
    if (*d >= 'a' && *d <= 'f') *d = static_cast<char>(*d - 'a' + 'A');
  }
  buffer_.append(digits, at);
  end();
}

void Groups::point(int c, double x, double y, bool z) {
  real(c, x);
  real(c + 10, y);
  if (z) real(c + 20, 0);
}

bool Groups::flush() {
  if (error_ == 0 && !buffer_.empty()) {
    long size = static_cast<long>(buffer_.size());
    // A short write fails too; EIO stands in for an errno of 0, since an error_ of 0 means
    // success.
    if (file_.write(buffer_.data(), size) != size) error_ = errno != 0 ? errno : EIO;
  }
  // Cleared after a failure as well, so that later groups are dropped and the buffer stays
  // bounded.
  buffer_.clear();
  return error_ == 0;
}

}  // namespace dxf
