#include "dxf/dxftext.h"

#include <array>
#include <cstdio>
#include <iconv.h>

#include "text/cp437.h"

namespace dxf {

namespace {

// The byte of ANSI_1252 for `code`, or -1 where it has none.
int ansibyte(iconv_t to1252, long code) {
  unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                         static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
  char out[4] = {};
  char* from = reinterpret_cast<char*>(in);
  char* into = out;
  size_t inleft = 4, outleft = sizeof out;
  if (iconv(to1252, &from, &inleft, &into, &outleft) == static_cast<size_t>(-1) || sizeof out - outleft != 1) {
    return -1;
  }
  return static_cast<unsigned char>(out[0]);
}

std::string escape(long code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\U+%04lX", code);
  return buffer;
}

// What each byte of code page 437 becomes, worked out once.
using Table = std::array<std::string, 256>;

Table maketable() {
  Table t;
  iconv_t to1252 = iconv_open("WINDOWS-1252", "UTF-32LE");
  bool converter = to1252 != reinterpret_cast<iconv_t>(-1);
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    if (byte == '\t' || byte == '\n' || byte == '\r') {
      t[b] = " ";
    } else if (byte < 32 || byte == 127) {
      t[b] = "";
    } else if (byte == '\\') {
      t[b] = escape('\\');
    } else if (byte < 127) {
      t[b] = std::string(1, static_cast<char>(byte));
    } else {
      long code = cp437char(byte);
      int ansi = converter ? ansibyte(to1252, code) : -1;
      if (ansi >= 0xA0 || (ansi >= 0x80 && code > 0xFF)) {
        // The upper half of ANSI_1252; its bytes 0x80 to 0x9F only where
        // they are the letters of that code page, never C1 controls.
        t[b] = std::string(1, static_cast<char>(ansi));
      } else {
        t[b] = escape(code);
      }
    }
  }
  if (converter) iconv_close(to1252);
  return t;
}

}  // namespace

void appenddxftext(std::string& out, std::string_view dos) {
  static const Table table = maketable();
  for (char c : dos) out += table[static_cast<unsigned char>(c)];
}

}  // namespace dxf
