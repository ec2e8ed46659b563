// The front door that the programs of today's conventions share (tarvosvg,
// tarvodxf): one command line, one way to name outputs, messages on standard
// error and exit statuses 0 and 1.
//
//   PROGRAM [--markers] [-o OUT] FILE...
//   PROGRAM --help | --version
#pragma once

#include <string>
#include <vector>

#include "cli/convert.h"

namespace cli {

struct Arguments {
  std::vector<std::string> inputs;
  std::string output;  // -o OUT: "" when not given, "-" for standard output
  bool help = false;
  bool version = false;
  Options options;
  std::string error;  // what is wrong with the command line; empty if nothing
};

// Reads the arguments after the program's name. Options: -o OUT, -oOUT,
// --output OUT, --output=OUT; --markers; -h, --help; -V, --version; "--"
// ends the options, and "-" alone is a file name. -o with more than one
// input, an unknown option, a missing value and no input at all are errors
// (unless --help or --version is given).
Arguments parsearguments(const std::vector<std::string>& args);

// The default output of an input: its name with the extension replaced by
// `extension` (".svg"), or that appended, in the input's directory.
std::string outputname(const std::string& input, const std::string& extension);

// What a program is: its name, the extension of its outputs, what its
// output is called in messages ("picture"), its --help text, and how it
// makes an output of an input.
struct Program {
  const char* name;
  const char* extension;
  const char* output;
  const char* help;
  Render render;
};

// The project's version, "1.0.0".
const char* version();

// Runs `program` on the command line `args`; returns its exit status: 0
// when every input was converted, 1 after any error. Messages go to
// standard error ("NAME: FILE: message"), the help and the version to
// standard output. An input whose output would replace one that the run
// made before (plan.2d and plan.shd both give plan.svg) is an error.
int run(const Program& program, const std::vector<std::string>& args);

}  // namespace cli
