// Texts of the binary files as XML text: the DOS code page (437) turned into
// UTF-8 (text/cp437.h), and every text escaped so that no byte of a drawing
// can break the SVG that shows it.
#pragma once

#include <string>
#include <string_view>

namespace svg {

// The replacement character U+FFFD in UTF-8.
inline constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Appends `utf8` to `out` as XML character data that may stand both between
// tags and inside a quoted attribute value:
//   & < > " ' become &amp; &lt; &gt; &quot; &apos;;
//   tab, line feed and carriage return become a blank (an attribute value
//   would turn them into blanks anyway);
//   the other control bytes below 32, which XML 1.0 forbids, are dropped;
//   a byte that does not begin a well-formed UTF-8 sequence of a character
//   that XML allows (overlong forms, surrogates, U+FFFE, U+FFFF and
//   anything above U+10FFFF are not) becomes U+FFFD, and scanning goes on
//   with the next byte.
// Everything else is copied as it stands.
void appendxml(std::string& out, std::string_view utf8);

// Code-page-437 texts as XML text, with a buffer reused from text to text.
class DosText {
 public:
  // Appends the code-page-437 text `dos` to `out`, converted to UTF-8 and
  // escaped with appendxml.
  void append(std::string& out, std::string_view dos);

 private:
  std::string utf8_;  // the converted text before escaping, reused
};

}  // namespace svg
