// textdump: shows text files on the console with their line ends and other
// control bytes made visible, the last file named first.
#include <string>

#include "console/console.h"
#include "platform/file.h"
#include "console/ioresult.h"
#include "platform/sys.h"
#include "reading/textreader.h"
#include "textdump/dump.h"

namespace {

// Dumps one file; false when the reader could not start (the program then
// ends with status -1).
bool dumpfile(const std::string& name) {
  if (!fileexists(name)) {
    conprintf("File: %s not found%s", name.c_str(), crlf);
    return true;
  }
  // A file that exists but cannot be read is no success to pass over in
  // silence: the system's reason is shown, and the run goes on.
  int handle = fileopen(name, 0);
  if (!ioresult(handle)) return true;
  TextInput in(*diskfile(handle));
  if (!in.ok()) {
    conprintf("%c%sFATAL ERROR: not enough memory%s", bell, crlf, crlf);
    fileclose(handle);
    return false;
  }
  conprintf("*** TEXT DUMP of : %s ***%s", name.c_str(), crlf);
  Dumper dumper([](std::string_view line) { conwrite(line); });
  char ch;
  while (in.getc(ch) == 0) dumper.add(static_cast<unsigned char>(ch));
  dumper.finish();
  conprintf("*** END OF FILE : %s ***%s", name.c_str(), crlf);
  fileclose(handle);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  sys::standardstreams();
  stdbinary();
  conprintf("Text file dump program. %s %s%s", "Version 5.4", "Revision 7", crlf);
  conprintf("Copyright (c) 1989.%s", crlf);
  conwrite(crlf);
  conprintf("Total of %d file(s) to dump%s", argc - 1, crlf);
  for (int i = argc - 1; i >= 1; --i) {
    if (!dumpfile(argv[i])) return 255;
  }
  return 0;
}
