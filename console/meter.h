// The "Work done:" percentage meter of the program's console, and the stop
// poll.
#pragma once

#include <cstdint>

// Writes the meter header "Work done:    %" with no line end.
void workstart();

// Moves back over the last four characters and shows done * 100 / total,
// clamped to 0..100, as "%3d%". A total of 0 or less shows 100.
void workshow(int64_t done, int64_t total);

// Asks whether the user wants the translation stopped. Never does here: 0.
int stoppoll();
