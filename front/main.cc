// tarvo: translates 2D drawings, 3D scenes and shade files to and from the
// interchange text, and shade files straight to 2D drawings.
#include <cstdlib>
#include <string>
#include <string_view>

#include "front/modes.h"
#include "front/run.h"
#include "console/console.h"
#include "text/paths.h"
#include "platform/sys.h"

namespace {

// Every text here is a format string: its %c takes the switch character '/', and its closing %s
// takes the line ending.
void usage() {
  static const char* const lines[] = {
      "%s",
      "Options:%s",
      "  %c?  : show this message%s",
      "----------%s",
      "  %cd  : translate to a Drawing or Scene file (default value)%s",
      "        format: <Tarvo ascii file> <Drawing file (optional)> %cd%s",
      "----------%s",
      "  %ct  : translate to a Tarvo ascii file%s",
      "        format: <Drawing file> <Tarvo ascii file (optional)> %ct%s",
      "----------%s",
      "  %c2  :   use 2d drawing format (default value)%s",
      "  %c3  :   use 3d modeling format%s",
      "  %cs  :   use shade file format%s",
      "  %cx  :   translate shade file to 2d drawing%s",
      "  %cl  :   use long Tarvo ascii format (short default)%s",
      "  %co  :   override BAD first record error%s",
      "%s",
  };
  for (const char* line : lines) {
    std::string_view format(line);
    // Arguments must match the placeholders in number and order, so a line without %c gets the
    // line ending alone. A new line may hold at most one %c, placed before its %s.
    if (format == "%s" || format.find("%c") == std::string_view::npos) {
      conprintf(line, crlf);
    } else {
      conprintf(line, '/', crlf);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  sys::standardstreams();
  sys::removeonendingsignals();
  stdbinary();
  // --help and --version, as the only argument, answer as Linux users expect
  // and end with status 0; everywhere else they stay illegal options.
  std::string_view only = argc == 2 ? argv[1] : "";
  // Tested before the banner is written, so the version is the sole output; --help comes after the
  // banner. Beside other arguments, both reach the switch below as '-' and are illegal there.
  if (only == "--version") {
    conprintf("tarvo %s\n", TARVO_VERSION);
    return 0;
  }
  conwrite("DRAWING <---> Tarvo ascii conversion program ");
  conprintf("%s %s %s", "Version 5.4", "Revision 7", crlf);
  conprintf("Copyright (c) 1989.%s", crlf);
  if (only == "--help") {
    usage();
    return 0;
  }

  interchange::Options options;
  Direction direction = Direction::toBinary;
  Kind kind = Kind::drawing;
  std::string first, second;
  int names = 0;
  bool illegal = false, shown = false;
  for (int i = 1; i < argc && !illegal; ++i) {
    std::string arg = argv[i];
    // A leading '/' marks an option unless absolutename() takes the argument for a path. An empty
    // argument matches neither test and counts as a name.
    if ((arg[0] == '/' && !absolutename(arg)) || arg[0] == '-') {
      // Only the second character counts, so "-text" acts as "-t", while a lone "-" is illegal. Of
      // several options that set the same variable, the last wins.
      switch (arg.size() > 1 ? arg[1] : '\0') {
        case '?': usage(); shown = true; break;
        case 'd': direction = Direction::toBinary; break;
        case 't': direction = Direction::toText; break;
        case 'x': direction = Direction::shadeToDrawing; break;
        case '2': kind = Kind::drawing; break;
        case '3': kind = Kind::scene; break;
        case 's': kind = Kind::shade; break;
        case 'l': options.longFormat = true; break;
        case 'o': options.overrideBadFirst = true; break;
        default: illegal = true; break;
      }
      continue;
    }
    (names == 0 ? first : second) = arg;
    // A third name overwrites the second, but the count still rises to 3 and the check below
    // refuses the run.
    ++names;
  }
  if (names < 1 || names > 2) {
    // After the usage text the message is left out, yet the status is still 255.
    if (!shown) conprintf("%s%cIllegal number of parameters", crlf, bell);
    return 255;
  }
  if (illegal) {
    conprintf("%s%cIllegal parameter", crlf, bell);
    return 255;
  }
  // With one name given, second is passed on empty.
  return translationRun(modefor(direction, kind), first, second, options) ? 0 : 255;
}
