// One input file to one output file, written as tarvo writes its outputs
// (platform/outfile.h): no partial output ever stands under the output's name, a
// failed run leaves an earlier output as it was, a new output takes the
// permissions of the one it replaces, and an output that exists and is no
// regular file (a device, a FIFO) is written as a stream. "-" is standard
// output. Names are the system's, used as they stand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "shapes/records.h"
#include "shapes/shapes.h"

namespace cli {

// What a file holds, told by its extension, whatever its letter case.
enum class InputKind { drawing, shade, text, unknown };  // .2d .shd .twg
InputKind kindof(const std::string& name);

// The options that change what an output shows.
struct Options {
  bool markers = false;  // --markers: ellipses and Beziers as markers, RT unused
};

// The messages of one conversion, each without the program's name and the
// file's: "No such file or directory".
struct Outcome {
  bool ok = false;
  std::string error;                  // why it failed
  std::vector<std::string> warnings;  // what the user should know all the same
  int writeerror = 0;                 // a render's failed write: its error number
};

// Makes the output of `in` (of `kind`, not unknown) onto `out`; `title` is
// the input's file name without its directory. Returns false on failure,
// with outcome.writeerror set for a failed write of the output and
// outcome.error otherwise; adds its warnings either way.
using Render = std::function<bool(InputKind kind, File& in, File& out, const std::string& title,
                                  const Options& options, Outcome& outcome)>;

// How a program writes the shapes of a file's records in its own format:
// a drawing's (128-byte records) and a shade file's (8-byte records), each
// onto `out`, with what it met in the report; and the words of its warnings.
struct Writers {
  std::function<bool(shapes::RecordSource& source, File& out, const std::string& title,
                     const shapes::Reading& reading, shapes::Report& report)>
      drawing;
  std::function<bool(shapes::RecordSource& source, File& out, const std::string& title, shapes::Report& report)>
      shade;
  const char* leftout;  // of objects that could not be written: "not drawn"
  const char* anyway;   // of a drawing with a strange first record: "drawn all the same"
};

// A Render made of `writers`: it reads `in` as its kind says (a text as a
// shade file's or a drawing's, by its first section, through the project's
// own translators), writes it with the writer of that kind, and turns the
// report into the outcome's warnings and, on failure, its error.
bool writeshapes(const Writers& writers, InputKind kind, File& in, File& out, const std::string& title,
                 const Options& options, Outcome& outcome);

// Converts `input` (a .2d, .shd or .twg file, which must be a regular file:
// an output may need several passes over it) onto `output` with `render`.
// `noun` is what the output is called in messages ("picture").
Outcome convert(const std::string& input, const std::string& output, const Options& options,
                const Render& render, const std::string& noun);

}  // namespace cli
