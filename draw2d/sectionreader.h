// The sections of the text-to-drawing translation: settings sections and
// picture objects, read through the record tables.
#pragma once

#include <cstdint>

#include "interchange/textsyntax.h"

namespace draw2d {

// Reads the kind of a section from the rest of its start line and returns the
// record status for it (0 after a warning for a kind it does not know).
int stkind(interchange::Context& ctx, interchange::TextReader& reader);

// Reads one settings section (or an empty one, status 0) and appends its
// record to ctx.out. A TT line sets the meter's total in ctx.carry.
// Returns with the label that ended the section in the reader.
void savinfo(interchange::Context& ctx, interchange::TextReader& reader, int status);

// Reads one picture-object section into the template and appends it.
void picinfo(interchange::Context& ctx, interchange::TextReader& reader, uint8_t* templ);

}  // namespace draw2d
