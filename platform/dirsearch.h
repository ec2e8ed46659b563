// Directory search: the stand-in for the DOS find-first / find-next services.
// A search lists the regular files of one directory whose names do not begin
// with "." and end in a suffix (compared without regard to letter case), in
// ascending byte order of their names.
#pragma once

#include <cstdint>
#include <string>

struct FoundFile {
  std::string name;   // as stored, without directories
  uint16_t time = 0;  // DOS packed: seconds / 2 in bits 0-4, minutes 5-10, hours 11-15
  uint16_t date = 0;  // DOS packed: day in bits 0-4, month 5-8, year - 1980 in 9-15
};

// Starts a search for `pattern`, a directory prefix followed by "*" and the
// suffix. Returns 1 and the first file, or 0 when nothing matches.
int findfirst(const std::string& pattern, FoundFile& found);

// The next file of the search under way; 0 when there are no more.
int findnext(FoundFile& found);
