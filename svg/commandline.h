// The command line of tarvosvg, in today's conventions:
//   tarvosvg [-o OUT] FILE...
//   tarvosvg --help | --version
#pragma once

#include <string>
#include <vector>

namespace svg {

struct Arguments {
  std::vector<std::string> inputs;
  std::string output;  // -o OUT: "" when not given, "-" for standard output
  bool help = false;
  bool version = false;
  std::string error;  // what is wrong with the command line; empty if nothing
};

// Reads the arguments after the program's name. Options: -o OUT, -oOUT,
// --output OUT, --output=OUT; -h, --help; -V, --version; "--" ends the
// options, and "-" alone is a file name. -o with more than one input, an
// unknown option, a missing value and no input at all are errors (unless
// --help or --version is given).
Arguments parsearguments(const std::vector<std::string>& args);

// What a file holds, told by its extension, whatever its letter case.
enum class InputKind { drawing, shade, text, unknown };  // .2d .shd .twg
InputKind kindof(const std::string& name);

// The default output of an input: its name with the extension replaced by
// ".svg" (or ".svg" appended), in the input's directory.
std::string outputname(const std::string& input);

// The text of --help.
const char* helptext();

// The project's version, "1.0.0".
const char* version();

// Runs tarvosvg; returns its exit status: 0 when every input was rendered,
// 1 after any error. Messages go to standard error, the help and the
// version to standard output. An input whose picture would replace one that
// the run made before (plan.2d and plan.shd both give plan.svg) is an error.
int tarvosvg(const std::vector<std::string>& args);

}  // namespace svg
