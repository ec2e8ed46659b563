// textdump: shows text files on the console with their line ends and other
// control bytes made visible, the last file named first.
#include <cerrno>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/file.h"
#include "console/ioresult.h"
#include "platform/sys.h"
#include "reading/textreader.h"
#include "textdump/dump.h"

namespace {

// How the dump of one named file ended.
enum class Dumped {
  whole,    // shown to its end
  unread,   // not found, or could not be opened or read: the run goes on
  fatal,    // the reader could not start: the program ends with status -1
};

Dumped dumpfile(const std::string& name) {
  if (!fileexists(name)) {
    conprintf("File: %s not found%s", name.c_str(), crlf);
    return Dumped::unread;
  }
  // A file that exists but cannot be read is no success to pass over in
  // silence: the system's reason is shown, and the run goes on.
  int handle = fileopen(name, 0);
  if (!ioresult(handle)) return Dumped::unread;
  TextInput in(*diskfile(handle));
  if (!in.ok()) {
    conprintf("%c%sFATAL ERROR: not enough memory%s", bell, crlf, crlf);
    fileclose(handle);
    return Dumped::fatal;
  }
  conprintf("*** TEXT DUMP of : %s ***%s", name.c_str(), crlf);
  Dumper dumper([](std::string_view line) { conwrite(line); });
  char ch;
  while (in.getc(ch) == 0) dumper.add(static_cast<unsigned char>(ch));
  dumper.finish();
  // The reader takes a failed read for the end of the file: a dump cut
  // short that way ends with the system's reason, as for a file that could
  // not be opened.
  int error = fileerror(handle);
  if (error != 0) {
    errno = error;
    ioresult(-1);
  }
  conprintf("*** END OF FILE : %s ***%s", name.c_str(), crlf);
  fileclose(handle);
  return error != 0 ? Dumped::unread : Dumped::whole;
}

}  // namespace

int main(int argc, char** argv) {
  sys::standardstreams();
  stdbinary();
  // --help and --version, as the only argument, answer as Linux users expect
  // and end with status 0; anywhere else they are file names (and a file
  // of either name alone is dumped when written ./--help).
  std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--version") {
    conprintf("textdump %s\n", TARVO_VERSION);
    return 0;
  }
  conprintf("Text file dump program. %s %s%s", "Version 5.4", "Revision 7", crlf);
  conprintf("Copyright (c) 1989.%s", crlf);
  conwrite(crlf);
  if (only == "--help") {
    conprintf("Usage: textdump FILE...%s", crlf);
    conprintf("Shows each FILE, the last one first, with its line ends as <CR> and <LF>%s", crlf);
    conprintf("and every other byte outside 32 to 126 as its value, such as <9> for a tab.%s", crlf);
    return 0;
  }
  conprintf("Total of %d file(s) to dump%s", argc - 1, crlf);
  // Every named file is shown that can be; one that could not be makes
  // the status 1 at the end.
  int status = 0;
  for (int i = argc - 1; i >= 1; --i) {
    Dumped dumped = dumpfile(argv[i]);
    if (dumped == Dumped::fatal) return 255;
    if (dumped == Dumped::unread) status = 1;
  }
  return status;
}
