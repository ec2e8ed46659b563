// The one name of the command line: a single file, or a pattern
// <path>*<ext> for every file of a directory whose name ends in <ext>.
#pragma once

#include <string>

namespace upgrade {

struct FileSpec {
  bool valid = true;
  bool batch = false;
  std::string dir;  // batch: the text before the "*"
  std::string ext;  // batch: the text after it, the suffix of the names
};

// A pattern may hold one "*". At the very start it must be followed by an
// extension of a full stop and at least one more character ("*.2d"); after a
// directory part the extension may be empty ("draw\*") but not one character
// long ("draw\*.").
FileSpec parsespec(const std::string& name);

}  // namespace upgrade
