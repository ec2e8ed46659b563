// Texts of the binary files as DXF strings: code page 437 turned into the
// file's code page, ANSI_1252 ($DWGCODEPAGE), with every character outside
// it written as the escape \U+XXXX (four hexadecimal digits of its code
// point) that DXF readers turn back into the character.
//
// No text can break the file: a DXF string is one line, so a carriage
// return, a line feed or a tab becomes a blank and every other control byte
// is dropped (as in the SVG picture); a backslash is written \U+005C, so
// that no text can spell an escape of its own.
#pragma once

#include <string>
#include <string_view>

namespace dxf {

// Appends the code-page-437 text `dos` to `out` as a DXF string.
void appenddxftext(std::string& out, std::string_view dos);

}  // namespace dxf
