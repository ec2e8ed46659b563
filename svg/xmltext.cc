/*
 * Makes any bytes fit for XML in one pass from left to right. ASCII bytes are escaped, blanked,
 * dropped or copied one by one, while a byte from 0x80 up is copied only as part of a whole
 * allowed character. DOS texts are first converted into a buffer and then take the same path.
 */
#include "svg/xmltext.h"

#include <cstdint>

#include "text/cp437.h"

namespace svg {

namespace {

// The length of the well-formed UTF-8 sequence of an XML character that
// begins at text[i], or 0 if none does.
size_t sequence(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char lead = byte(0);
  size_t length;
  uint32_t code;
  // C0 and C1 could begin only overlong forms, and F5 and above would pass U+10FFFF. For E2 96 91
  // the code grows from 2 to 150 to 9617, which is U+2591.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a cut sequence.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3Fu);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

void appendxml(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t length = sequence(text, i);
      if (length == 0) {
        out += replacement;
        // Only the one bad byte is skipped, so C3 28 still keeps its "(".
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': case '\n': case '\r': out += ' '; break;
      default:
        if (c >= 0x20) out += static_cast<char>(c);
        break;
    }
    ++i;
  }
}

void DosText::append(std::string& out, std::string_view dos) {
  utf8_.clear();
  appendutf8(utf8_, dos);
  appendxml(out, utf8_);
}

}  // namespace svg
