// The defaults of the records that a text section starts from. Each filler
// sets its fields in a record that is already cleared and carries its status.
#pragma once

#include <cstdint>

namespace draw2d {

void defsav2(uint8_t* record);
void defsav3(uint8_t* record);
void defsav4(uint8_t* record);
void defsav5(uint8_t* record);
void defsav6(uint8_t* record);

// Calls the filler of `status`; the other settings kinds default to zeros.
void defsettings(uint8_t* record, int status);

// Clears the picture template and fills it with its defaults.
void defpic(uint8_t* record);

}  // namespace draw2d
