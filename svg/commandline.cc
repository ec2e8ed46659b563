#include "svg/commandline.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/sys.h"
#include "svg/convert.h"

namespace svg {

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
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) {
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
  if (a.error.empty() && given && a.output.empty()) a.error = "option '-o' needs a file name";
  if (a.help || a.version) {
    a.error.clear();
  } else if (a.error.empty() && a.inputs.empty()) {
    a.error = "no input file";
  } else if (a.error.empty() && !a.output.empty() && a.inputs.size() > 1) {
    a.error = "-o takes a single input file";
  }
  return a;
}

InputKind kindof(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".2d") return InputKind::drawing;
  if (ext == ".shd") return InputKind::shade;
  if (ext == ".twg") return InputKind::text;
  return InputKind::unknown;
}

std::string outputname(const std::string& input) {
  return std::filesystem::path(input).replace_extension(".svg").string();
}

const char* helptext() {
  return "Usage: tarvosvg [-o OUT] FILE...\n"
         "Render 2D drawings (.2d), shade files (.shd) and interchange texts of\n"
         "either (.twg) as SVG pictures.\n"
         "\n"
         "  -o, --output=OUT  write the picture to OUT (\"-\" for standard output);\n"
         "                    only with a single FILE. By default the picture of\n"
         "                    FILE goes beside it, named as FILE with .svg.\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "\n"
         "Exit status: 0 when every FILE was rendered, 1 otherwise.\n";
}

const char* version() { return TARVO_VERSION; }

int tarvosvg(const std::vector<std::string>& args) {
  Arguments a = parsearguments(args);
  if (!a.error.empty()) {
    say(STDERR_FILENO, "tarvosvg: " + a.error + "\nTry 'tarvosvg --help' for more information.\n");
    return 1;
  }
  if (a.help) {
    say(STDOUT_FILENO, helptext());
    return 0;
  }
  if (a.version) {
    say(STDOUT_FILENO, std::string("tarvosvg ") + version() + "\n");
    return 0;
  }
  int status = 0;
  // The pictures this run has made, by their files, and their inputs.
  std::vector<std::pair<std::pair<dev_t, ino_t>, std::string>> made;
  for (const std::string& input : a.inputs) {
    std::string output = a.output.empty() ? outputname(input) : a.output;
    struct stat info;
    bool exists = output != "-" && sys::stat(output, info) == 0;
    const std::string* earlier = nullptr;
    for (const auto& [file, from] : made) {
      if (exists && file == std::pair{info.st_dev, info.st_ino}) earlier = &from;
    }
    if (earlier != nullptr) {
      // plan.2d and plan.shd both give plan.svg: the second would replace
      // the first one's picture.
      say(STDERR_FILENO, "tarvosvg: " + input + ": its picture " + output + " would replace that of " + *earlier +
                             "; give it another name with -o\n");
      status = 1;
      continue;
    }
    Outcome outcome = convert(input, output);
    for (const std::string& warning : outcome.warnings) {
      say(STDERR_FILENO, "tarvosvg: " + input + ": warning: " + warning + "\n");
    }
    if (!outcome.ok) {
      say(STDERR_FILENO, "tarvosvg: " + input + ": " + outcome.error + "\n");
      status = 1;
    } else if (output != "-" && sys::stat(output, info) == 0 && S_ISREG(info.st_mode)) {
      made.push_back({{info.st_dev, info.st_ino}, input});
    }
  }
  return status;
}

}  // namespace svg
