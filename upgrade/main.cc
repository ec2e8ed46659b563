// upgrade: brings drawing and library files of the 5.0 layout to the 5.4
// layout of their settings records, in place: one file, or every file of a
// directory that a pattern <path>*<ext> names.
#include <string>
#include <string_view>

#include "console/console.h"
#include "text/paths.h"
#include "text/strings.h"
#include "platform/sys.h"
#include "upgrade/filespec.h"
#include "upgrade/run.h"

namespace {

void banner() {
  conprintf("%s", crlf);
  conprintf("Drawing and Library Conversion Program %s %s%s", "Version 5.4", "Revision 7", crlf);
  conprintf("Copyright (c) 1989.%s", crlf);
  conprintf("Convert 5.0 or 5.1 to 5.4 files.%s", crlf);
  conprintf("%s", crlf);
}

void usage() {
  banner();
  conprintf("   Individual file format:%s", crlf);
  conprintf("      <file name>%s", crlf);
  conprintf("%s", crlf);
  conprintf("   Multiple file format:%s", crlf);
  conprintf("      <path>*.<ext>%s", crlf);
  conprintf("   Example:  draw\\*.o2d%s", crlf);
  conprintf("%s", crlf);
  conprintf("Options:%s", crlf);
  conprintf("%c? : Print this message.%s", '/', crlf);
  conprintf("%s", crlf);
}

}  // namespace

int main(int argc, char** argv) {
  sys::standardstreams();
  stdbinary();
  // --help and --version, as the only argument, answer as Linux users expect
  // and end with status 0; everywhere else they are names or illegal options.
  std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--version") {
    conprintf("upgrade %s\n", TARVO_VERSION);
    return 0;
  }
  if (only == "--help") {
    usage();
    return 0;
  }
  // The name is opened as typed; messages show it lower-cased.
  std::string name;
  int names = 0;
  bool help = false;
  bool illegal = false;
  for (int i = 1; i < argc && !illegal; ++i) {
    std::string arg = argv[i];
    std::string lowered = arg;
    strlower(lowered);
    if (lowered.starts_with('/') && !absolutename(lowered)) {
      if (lowered == "/?") {
        if (!help) usage();
        help = true;
      } else {
        illegal = true;
      }
      continue;
    }
    if (names++ == 0) name = arg;
  }
  if (names != 1) {
    if (!help) conprintf("Illegal number of parameters%s", crlf);
    return -1;
  }
  if (illegal) {
    if (!help) conprintf("Illegal parameter%s", crlf);
    return -1;
  }

  upgrade::FileSpec spec = upgrade::parsespec(name);
  if (!spec.valid) {
    conprintf("Invalid file specifications%s", crlf);
    return -1;
  }
  banner();
  std::string shown = name;
  strlower(shown);
  shown = shownname(shown);
  upgrade::Result result =
      spec.batch ? upgrade::upgradebatch(spec.dir, spec.ext) : upgrade::upgradefile(sys::hostpath(name), shown);
  return result == upgrade::Result::done ? 0 : -1;
}
