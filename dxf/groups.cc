#include "dxf/groups.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "dxf/dxftext.h"

namespace dxf {

void Groups::code(int c) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%3d\n", c);
  buffer_.append(digits, static_cast<size_t>(n));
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
  buffer_ += std::to_string(v);
  end();
}

void Groups::handle(int c, uint64_t h) {
  code(c);
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(h));
  buffer_.append(digits, static_cast<size_t>(n));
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
    if (file_.write(buffer_.data(), size) != size) error_ = errno != 0 ? errno : EIO;
  }
  buffer_.clear();
  return error_ == 0;
}

}  // namespace dxf
