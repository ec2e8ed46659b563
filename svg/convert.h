// One input file of tarvosvg to one SVG file, written as tarvo writes its
// outputs (platform/outfile.h): no partial picture ever stands under the
// output's name, a failed run leaves an earlier output as it was, a new
// picture takes the permissions of the one it replaces, and an output that
// exists and is no regular file (a device, a FIFO) is written as a stream.
// "-" is standard output. Names are the system's, used as they stand.
#pragma once

#include <string>
#include <vector>

namespace svg {

// The messages of one conversion, each without the program's name and the
// file's: "No such file or directory".
struct Outcome {
  bool ok = false;
  std::string error;                  // why it failed
  std::vector<std::string> warnings;  // what the user should know all the same
};

// Renders `input` (a .2d, .shd or .twg file, which must be a regular file:
// a picture may need several passes over it) as an SVG onto `output`.
Outcome convert(const std::string& input, const std::string& output);

}  // namespace svg
