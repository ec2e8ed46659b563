// Texts of the binary files in UTF-8. The records hold their texts in the DOS
// code page 437; readers of this library get them converted.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::detail {

// Appends the code-page-437 bytes `dos` to `out` as UTF-8. Bytes below 128
// are ASCII and stay as they are (control bytes included: a reader that
// prints them escapes them); each byte from 128 up becomes the character
// that the code page shows for it. Every byte has one, so nothing is lost.
void appendutf8(std::string& out, std::string_view dos);

inline std::string utf8of(std::string_view dos) {
  std::string out;
  appendutf8(out, dos);
  return out;
}

}  // namespace tarvo::detail
