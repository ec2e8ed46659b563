#include "svg/xmltext.h"

#include <cerrno>
#include <cstdint>

namespace svg {

namespace {

const iconv_t noconverter = reinterpret_cast<iconv_t>(-1);

// The length of the well-formed UTF-8 sequence of an XML character that
// begins at text[i], or 0 if none does.
size_t sequence(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char lead = byte(0);
  size_t length;
  uint32_t code;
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

DosText::DosText() : converter_(iconv_open("UTF-8", "CP437")) {}

DosText::~DosText() {
  if (converter_ != noconverter) iconv_close(converter_);
}

void DosText::append(std::string& out, std::string_view dos) {
  utf8_.clear();
  if (converter_ == noconverter) {
    for (char c : dos) {
      if (static_cast<unsigned char>(c) < 0x80) {
        utf8_ += c;
      } else {
        utf8_ += replacement;
      }
    }
    appendxml(out, utf8_);
    return;
  }
  // A byte of code page 437 takes at most three bytes of UTF-8.
  utf8_.resize(dos.size() * 3 + 4);
  // iconv takes its input as char** but does not write through it.
  char* in = const_cast<char*>(dos.data());
  size_t inleft = dos.size();
  char* to = utf8_.data();
  size_t toleft = utf8_.size();
  while (inleft > 0) {
    if (iconv(converter_, &in, &inleft, &to, &toleft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with the room above
    // A byte the converter refuses (or cuts short): U+FFFD for it, and on.
    size_t used = static_cast<size_t>(to - utf8_.data());
    utf8_.resize(used);
    utf8_ += replacement;
    utf8_.resize(utf8_.size() + (inleft - 1) * 3 + 4);
    to = utf8_.data() + used + replacement.size();
    toleft = utf8_.size() - used - replacement.size();
    ++in;
    --inleft;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  }
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  utf8_.resize(static_cast<size_t>(to - utf8_.data()));
  appendxml(out, utf8_);
}

}  // namespace svg
