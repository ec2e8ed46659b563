/*
 * Turns the argument list into a Command in one pass from left to right and prints the usage text
 * on request. Errors are only recorded here; the caller judges them afterwards.
 */
#include "spool/command.h"

#include "console/console.h"
#include "text/paths.h"
#include "text/strings.h"

void usage() {
  conprintf("This program sends a spool file to the specified communication port.%s", crlf);
  conprintf("     format: <spoolfile name> <options>%s", crlf);
  conprintf("%s", crlf);
  conprintf("Options:%s", crlf);
  conprintf("%c? : Print this message.%s", '/', crlf);
  conprintf("%cp : Select port (e.g. COM1:)%s", '/', crlf);
  conprintf("%s", crlf);
}

Command scancommand(const std::vector<std::string>& args) {
  Command command;
  for (const std::string& typed : args) {
    std::string arg = typed;
    strlower(arg);
    if (!arg.empty() && ((arg[0] == '/' && !absolutename(arg)) || arg[0] == '-')) {
      char option = arg.size() > 1 ? arg[1] : '\0';
      if (option == '?') {
        usage();
        command.usageshown = true;
      } else if (option == 'p') {
        // A later /p replaces both the name and its verdict, so "/pcom1 /p" ends without a valid
        // port.
        command.portname = arg.substr(2);
        strupper(command.portname);
        command.portvalid = portaccepted(command.portname, command.portkind);
      } else {
        command.illegal = true;
        // Names after this point stay uncounted: "a.spl /x b.spl" leaves names at 1.
        break;
      }
      continue;
    }
    if (command.names == 0) {
      command.spoolfile = typed;
      command.spoolname = arg;
    }
    ++command.names;
  }
  return command;
}
