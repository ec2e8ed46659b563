// The file-name iterator: one matching file of a directory per call.
#pragma once

#include <cstdint>
#include <string>

struct fileentry {
  std::string name;  // name and extension as stored, without directories
  int16_t day = 1, month = 1, year = 1985, second = 0, minute = 0, hour = 12;
};

// Delivers the next file of `dir` whose name ends in `suffix` into `entry` and
// returns 1, or returns 0 when there are no more. The first call, and the
// first after a call that returned 0, starts a new search and takes `dir`
// and `suffix`; later calls continue it.
int findfile(const std::string& dir, const std::string& suffix, fileentry& entry);
