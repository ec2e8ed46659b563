// tarvoinfo: what drawings, scenes and shade files hold, for sorting an
// archive of them. In today's conventions:
//   tarvoinfo [--levels | --texts | --grep PATTERN [-i] | --check] [--json [--records]] FILE...
//   tarvoinfo --help | --version
#pragma once

#include <string>
#include <vector>

namespace info {

enum class Mode { summary, levels, texts, grep, check };

struct Arguments {
  Mode mode = Mode::summary;
  std::string pattern;      // --grep
  bool anycase = false;     // -i
  bool json = false;        // --json
  bool records = false;     // --records
  bool help = false;
  bool version = false;
  std::vector<std::string> inputs;
  std::string error;        // what is wrong with the command line; empty if nothing
};

// Reads the arguments after the program's name. One mode at most; --records
// only with --json; -i only with --grep; "--" ends the options and "-" alone
// is a file name (standard input). No input at all is an error (unless
// --help or --version is given), and so is a pattern that is no extended
// regular expression.
Arguments parsearguments(const std::vector<std::string>& args);

// The text of --help.
const char* helptext();

// Runs tarvoinfo and returns its exit status:
//   --check: 0 when every file survives the round trip through the text, 1
//     when a file is damaged, 2 when one is not damaged but does not
//     survive, 3 when a file cannot be read or the command line is wrong;
//   --grep: 0 when a text matched, 1 when none did, 2 on trouble;
//   the others: 0, or 1 on trouble.
// Reports go to standard output, messages to standard error.
int tarvoinfo(const std::vector<std::string>& args);

}  // namespace info
