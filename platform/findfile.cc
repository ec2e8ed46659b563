/*
 * Lists a directory one file per call through a single process-wide search, so a caller must run
 * one listing to its end before starting another.
 */
#include "platform/findfile.h"

#include "platform/dirsearch.h"
#include "platform/drive.h"
#include "text/paths.h"

namespace {
bool idle = true;
}

int findfile(const std::string& dir, const std::string& suffix, fileentry& entry) {
  std::string prefix = dirnormal(dir);
  // A missing directory also ends a running search, and leaves the entry as it was.
  if (!driveready(prefix + "x")) {
    idle = true;
    return 0;
  }
  entry = fileentry{};
  FoundFile found;
  int got = idle ? findfirst(prefix + "*" + suffix, found) : findnext(found);
  if (!got) {
    idle = true;
    return 0;
  }
  // The day takes the low five bits, the month the next four: 22639 gives 15, 3 and 2024.
  entry.day = static_cast<int16_t>(found.date & 0x1F);
  entry.month = static_cast<int16_t>((found.date >> 5) & 0x0F);
  entry.year = static_cast<int16_t>((found.date >> 9) + 1980);
  entry.second = static_cast<int16_t>((found.time & 0x1F) * 2);
  entry.minute = static_cast<int16_t>((found.time >> 5) & 0x3F);
  entry.hour = static_cast<int16_t>(found.time >> 11);
  // One file name as stored: a backslash or colon in it belongs to the name.
  entry.name = found.name;
  idle = false;
  return 1;
}
