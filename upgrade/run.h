// The upgrade of one file in place, and of every file that a pattern names.
#pragma once

#include <string>

namespace upgrade {

enum class Result {
  done,         // converted, or reported and left as it was
  writefailed,  // the rewrite failed; the file was left as it was
  nomemory,     // the blocks could not be allocated: the run must end
};

// Converts the file `host` (a path in the system's form) in place when its
// first record holds version 50, otherwise reports its version and leaves it
// untouched. A file that is not a regular file, or that another process
// holds locked, cannot be opened; the lock this run takes lasts while it
// reads and rewrites. `shown` is the name that the messages give.
Result upgradefile(const std::string& host, const std::string& shown);

// Announces and upgrades every file of `dir` whose name ends in `suffix`,
// in name order. Goes on after a failed rewrite; stops when memory fails.
Result upgradebatch(const std::string& dir, const std::string& suffix);

}  // namespace upgrade
