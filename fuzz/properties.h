// Properties of the translations that more than one fuzz target checks.
// Each stops the process through FUZZ_CHECK when it does not hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzkit {

// A text that a translator to text wrote and called a success ends with the
// EOF line.
void checktextend(const std::string& text);

// A text that drawingToText wrote successfully reads back as a drawing of
// whole records; returns that drawing.
std::string checkdrawingtext(const std::string& text);

// Whether `text` is made of whole lines, each ended by CR LF, holding no
// other control byte and at most a label and `valuemax` characters. Only
// such a text reads back line for line: a longer line goes on as further
// lines (and a piece of one or two characters takes the next line with it),
// a lone CR or LF ends a line and a Ctrl-Z ends the text. Texts hold such
// bytes where a record's text field does (a WORDS text over the bytes that
// an object of another class left in the picture template).
bool plaintext(std::string_view text, size_t valuemax = 80);

// A drawing that textToDrawing wrote successfully (not empty) translates to
// text (going on after a bad first record, as record 0 may be of any kind),
// and, if that text is plain, it reads back to a drawing of as many records: every record made from text is of a kind that the writer gives a
// section.
void checkdrawingfromtext(const std::string& drawing);

// What a translation of the shade file `file` reads: the header (zeros for
// an empty file), then polygons and their points up to and including the
// end record or the end of the file; a short last record counts as one
// completed with zeros.
struct ShadeWalk {
  std::string records;  // the records read, in order
  uint16_t edges = 0;   // the line objects that shadeToDrawing makes of them
  bool nan = false;     // some real among them is a NaN
};
ShadeWalk walkshade(std::string_view file);

// shadeToText succeeded on `file` with `text`: the text reads back, and
// unless a real is a NaN (whose bits the text does not keep) it reads back
// to exactly the records that the translation read.
void checkshadetext(std::string_view file, const std::string& text);

}  // namespace fuzzkit
