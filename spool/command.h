// The command line of plotspool: <spoolfile> /p<port> [/?].
#pragma once

#include <string>
#include <vector>

#include "spool/portnames.h"

struct Command {
  std::string spoolfile;  // the first file name as typed, to open
  std::string spoolname;  // the same lower-cased, to show
  std::string portname;   // the text after the last /p, upper-cased
  bool portvalid = false;
  PortKind portkind = PortKind::serial;
  int names = 0;          // file names counted
  bool illegal = false;   // an illegal option stopped the scan
  bool usageshown = false;
};

// Prints the usage text.
void usage();

// Scans the arguments, each lower-cased first. An argument that begins with
// "/" or "-" is an option chosen by its second character: "?" prints the
// usage at once, "p" takes the port name, any other stops the scan. Every
// other argument is a file name.
Command scancommand(const std::vector<std::string>& args);
