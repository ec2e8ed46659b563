// The buffered text reader: one slot per handle 0 to 49, loading 4096 bytes
// at a time and keeping the last two bytes delivered in front of each new
// load, so that a byte can be pushed back across a load.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int textslots = 50;

// Starts buffered reading of the open file `handle` from its first byte. A
// handle outside 0..49 or a failed allocation ends the program (status -1).
void textopen(int handle);

// The position of the file behind the reader in bytes: what filepos with
// unit 1 gives while only the reader moves it, without asking the system.
int64_t textpos(int handle);

// Delivers the next byte into `ch` and returns 0, or returns -1 with `ch` 0
// at the end of the file.
int textgetc(int handle, char& ch);

// Reads up to `max` visible characters of the current line into `line`.
// Control characters are dropped; CR, LF and CR LF end a line; Ctrl-Z ends
// the text. Returns the number of characters, or -1 at the end of the text.
int textline(int handle, std::string& line, int max);
