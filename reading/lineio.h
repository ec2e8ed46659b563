// Line input read straight from a file, and line output with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

// Reads one line of at most `max` bytes into `line`. Control bytes are
// dropped unless `keepall` is nonzero (then the CR or LF ending the line is
// kept too); the LF of a CR LF pair is consumed and never stored. Returns
// the number of bytes stored, or -1 at the end of the file.
int lineread(int handle, std::string& line, int max, int keepall);

// Writes `text` and CR LF. Returns the length of text plus 2, or -1.
long linewrite(File& out, std::string_view text);
