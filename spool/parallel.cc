/*
 * Implements the driver table for printers, which take one byte at a time and never deliver any.
 * Opening stores a descriptor in the port's slot of printers, sending looks it up there, and
 * closing resets the slot to -1.
 */
#include "spool/parallel.h"

#include <array>

#include "spool/devices.h"
#include "spool/devicewait.h"
#include "spool/printer.h"

namespace {

// The open printer devices of LPT1-LPT3 (-1 while a port is not open).
std::array<int, parallelports> printers = {-1, -1, -1};

// The range tests must come first, since a negative port cast to size_t would index far outside
// the array.
bool known(int port) { return port >= 0 && port < parallelports && printers[static_cast<size_t>(port)] >= 0; }

bool done(int& status) {
  status = 0;
  return true;
}

bool failed(int& status) {
  status = 1;
  return false;
}

bool parallelclose(int port, int& status) {
  // An index out of range is ignored and still reported as success.
  if (port >= 0 && port < parallelports) {
    printer::close(printers[static_cast<size_t>(port)]);
    printers[static_cast<size_t>(port)] = -1;
  }
  return done(status);
}

bool parallelclearinput(int, int& status) { return done(status); }

bool parallelready(int, int& status) { return done(status); }

bool parallelreceive(int, unsigned char&, int& status) { return failed(status); }

bool parallelsend(int port, unsigned char byte, int& status) {
  if (!known(port)) return failed(status);
  int fd = printers[static_cast<size_t>(port)];
  if (printer::print(fd, byte)) return done(status);
  // The time-out: wait a moment for the printer before the byte comes again.
  printer::awaitready(fd, device::longwait);
  return failed(status);
}

bool parallelreceiveline(int, std::string& line, size_t, unsigned char, int& status) {
  // Emptied so that the caller finds no old text after the failure.
  line.clear();
  return failed(status);
}

bool parallelsendstring(int, std::string_view, int& status) { return failed(status); }

}  // namespace

const PortDriver paralleldriver = {
    parallelclose, parallelclearinput, parallelready, parallelreceive, parallelsend, parallelreceiveline,
    parallelsendstring,
};

bool parallelopen(const std::string& name, int& port, int& status) {
  status = 0;
  port = portindex(dosdevice(name, PortKind::parallel), PortKind::parallel);
  // Releases a descriptor left by an earlier open of this port before the slot is overwritten. If
  // the open below fails, the slot already reads -1.
  parallelclose(port, status);
  int fd = printer::open(portpath(PortKind::parallel, port));
  if (fd < 0) return false;
  printer::initialise(fd);
  printers[static_cast<size_t>(port)] = fd;
  return done(status);
}
