// The sections of the drawing-to-text translation: settings records and
// picture objects, written line by line through the record tables.
#pragma once

#include <cstdint>

#include "interchange/textsyntax.h"

namespace draw2d {

// Writes the section of the settings record in `record` (status 1 to 11).
// Returns the progress total that an S0 section sets, or -1.
int64_t writesettings(interchange::TextSection& section, const uint8_t* record, int64_t number, int version);

// Writes a picture object. In the short format an attribute is written only
// when it differs from the value held in `previous` (which then takes it);
// `writeall` makes every attribute be written. In the long format every
// attribute is written and `previous` is left alone.
void writepicture(interchange::TextSection& section, const uint8_t* record, int64_t number, uint8_t* previous,
                  bool writeall, bool longformat, int version);

}  // namespace draw2d
