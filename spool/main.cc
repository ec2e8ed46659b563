// plotspool: sends a plotter spool file to a serial or parallel port and
// shows the percentage sent.
#include <csignal>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "platform/sys.h"
#include "spool/command.h"
#include "spool/spooler.h"

namespace {

constexpr int failure = -1;

// Ctrl-C ends the program at once, also while it waits for a device that
// takes nothing.
void onbreak(int) { _exit(failure); }

void handlesignals() {
  struct sigaction action = {};
  action.sa_handler = onbreak;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // Also ignores SIGPIPE: a device that is a pipe without a reader refuses
  // bytes like a printer that is off line; it must not end the program.
  sys::standardstreams();
  handlesignals();
  stdbinary();
  // --help and --version, as the only argument, answer as Linux users expect
  // and end with status 0; everywhere else they stay illegal options.
  std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--version") {
    conprintf("plotspool %s\n", TARVO_VERSION);
    return 0;
  }
  conprintf("File spooler utility. %s %s%s", "Version 5.4", "Revision 7", crlf);
  conprintf("Copyright (c) 1989.%s", crlf);
  if (only == "--help") {
    usage();
    return 0;
  }

  Command command = scancommand(std::vector<std::string>(argv + 1, argv + argc));
  if (command.names != 1) {
    if (!command.usageshown) conprintf("%sIllegal number of parameters%s", crlf, crlf);
    return failure;
  }
  if (command.illegal) {
    if (!command.usageshown) conprintf("Illegal parameter%s", crlf);
    return failure;
  }
  if (!command.portvalid) {
    conprintf("Invalid or no port was specified.%s", crlf);
    return failure;
  }
  return spool(command.spoolfile, command.spoolname, command.portname, command.portkind);
}
