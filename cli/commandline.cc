/*
 * Turns a command line into a series of conversions. parsearguments gathers the inputs, the
 * options and at most one error, and run acts on them: an error first, then help, then version,
 * then the inputs in order. A failed input sets the status to 1 and the loop goes on, so later
 * inputs still get their outputs.
 */
#include "cli/commandline.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/sys.h"

namespace cli {

namespace {

void say(int fd, const std::string& text) { sys::writeall(fd, text.data(), text.size()); }

}  // namespace

Arguments parsearguments(const std::vector<std::string>& args) {
  Arguments a;
  bool options = true, given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options || arg == "-" || arg.empty() || arg[0] != '-') {
      a.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
    } else if (arg == "-h" || arg == "--help") {
      a.help = true;
    } else if (arg == "-V" || arg == "--version") {
      a.version = true;
    } else if (arg == "--markers") {
      a.options.markers = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) {
        // Only the first error is kept, here and below, so the message names the leftmost problem.
        if (a.error.empty()) a.error = "option '" + arg + "' needs a file name";
      } else {
        a.output = args[++i];
        given = true;
      }
    } else if (arg.starts_with("--output=")) {
      a.output = arg.substr(9);
      given = true;
    } else if (arg.starts_with("-o") && !arg.starts_with("--")) {
      a.output = arg.substr(2);
      given = true;
    } else if (a.error.empty()) {
      a.error = "unknown option '" + arg + "'";
    }
  }
  // An empty output means "use the default name" in run, so `given` is what tells "--output=" from
  // no option at all.
  if (a.error.empty() && given && a.output.empty()) a.error = "option '-o' needs a file name";
  // Help and version win over any error, wherever they stand: "--bad --help" prints the help and
  // exits with 0.
  if (a.help || a.version) {
    a.error.clear();
  } else if (a.error.empty() && a.inputs.empty()) {
    a.error = "no input file";
  } else if (a.error.empty() && !a.output.empty() && a.inputs.size() > 1) {
    a.error = "-o takes a single input file";
  }
  return a;
}

std::string outputname(const std::string& input, const std::string& extension) {
  // Only the last extension goes: "plans/a.b.2d" with ".svg" gives "plans/a.b.svg".
  return std::filesystem::path(input).replace_extension(extension).string();
}

const char* version() { return TARVO_VERSION; }

int run(const Program& program, const std::vector<std::string>& args) {
  std::string name = program.name;
  Arguments a = parsearguments(args);
  if (!a.error.empty()) {
    say(STDERR_FILENO, name + ": " + a.error + "\nTry '" + name + " --help' for more information.\n");
    return 1;
  }
  if (a.help) {
    say(STDOUT_FILENO, program.help);
    return 0;
  }
  if (a.version) {
    say(STDOUT_FILENO, name + " " + version() + "\n");
    return 0;
  }
  int status = 0;
  // The outputs this run has made, by their files, and their inputs.
  std::vector<std::pair<std::pair<dev_t, ino_t>, std::string>> made;
  for (const std::string& input : a.inputs) {
    std::string output = a.output.empty() ? outputname(input, program.extension) : a.output;
    struct stat info;
    // Outputs are compared by device and inode, not by name, so "a.svg" and "./a.svg" count as one
    // file. `info` is read below only when this stat succeeded.
    bool exists = output != "-" && sys::stat(output, info) == 0;
    const std::string* earlier = nullptr;
    for (const auto& [file, from] : made) {
      if (exists && file == std::pair{info.st_dev, info.st_ino}) earlier = &from;
    }
    if (earlier != nullptr) {
      // plan.2d and plan.shd both give plan.svg: the second would replace
      // the first one's output.
      say(STDERR_FILENO, name + ": " + input + ": its " + program.output + " " + output + " would replace that of " +
                             *earlier + "; give it another name with -o\n");
      status = 1;
      continue;
    }
    Outcome outcome = convert(input, output, a.options, program.render, program.output);
    for (const std::string& warning : outcome.warnings) {
      say(STDERR_FILENO, name + ": " + input + ": warning: " + warning + "\n");
    }
    if (!outcome.ok) {
      say(STDERR_FILENO, name + ": " + input + ": " + outcome.error + "\n");
      // The output is looked up again because the conversion may have put a new file, with another
      // inode, under the name. Devices and FIFOs are not remembered, since writing to one replaces
      // no earlier output.
      status = 1;
    } else if (output != "-" && sys::stat(output, info) == 0 && S_ISREG(info.st_mode)) {
      made.push_back({{info.st_dev, info.st_ino}, input});
    }
  }
  return status;
}

}  // namespace cli
