// Properties of the translations that more than one fuzz target checks.
// Each stops the process through FUZZ_CHECK when it does not hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interchange/context.h"

namespace fuzzkit {

// A text that a translator to text wrote and called a success ends with the
// EOF line, and every line of it reads back whole: each ends with CR LF,
// holds no CR, LF or Ctrl-Z of its own (whatever bytes the record's text
// fields hold) and no more than a label and the readers' longest value text.
void checkwrittentext(const std::string& text);

// The number of sections (lines that begin with "ST:") of a text.
size_t sections(std::string_view text);

// A text that drawingToText wrote successfully reads back as a drawing of
// one whole record per section; returns that drawing.
std::string checkdrawingtext(const std::string& text);

// A drawing that textToDrawing wrote successfully (not empty) translates to
// text (going on after a bad first record, as record 0 may be of any kind),
// and that text reads back to a drawing of as many records: every record
// made from text is of a kind that the writer gives a section.
void checkdrawingfromtext(const std::string& drawing, const interchange::Options& options);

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
