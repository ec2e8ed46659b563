// The command line of tarvosvg, in the conventions of cli/commandline.h:
//   tarvosvg [--markers] [-o OUT] FILE...
//   tarvosvg --help | --version
#pragma once

#include <string>
#include <vector>

namespace svg {

// The text of --help.
const char* helptext();

// Runs tarvosvg; returns its exit status (cli::run): every input's picture
// goes beside it as NAME.svg, or where -o says.
int tarvosvg(const std::vector<std::string>& args);

}  // namespace svg
