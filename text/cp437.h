// The DOS code page 437, in which the records and the interchange text hold
// their texts, as Unicode: one table for every reader and writer that shows
// a text to today's programs (the pictures, DXF, the records as data).
#pragma once

#include <string>
#include <string_view>

// The character that code page 437 shows for `byte`, as a code point: the
// byte itself below 128 (control bytes included), the code page's letters,
// lines and signs from 128 up. Every byte has one, so nothing is lost.
char32_t cp437char(unsigned char byte);

// Appends the code-page-437 bytes `dos` to `out` as UTF-8, each byte as
// cp437char gives it (a reader that prints control bytes escapes them).
void appendutf8(std::string& out, std::string_view dos);

inline std::string utf8of(std::string_view dos) {
  std::string out;
  appendutf8(out, dos);
  return out;
}
