// Stand-ins for a plotter and a printer in tests, and a way to run plotspool
// in the background while a test plays the device.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "testkit/harness.h"

namespace spooltest {

using std::chrono::milliseconds;

// A plotter on a pseudo-terminal: the spooler opens the slave by its name and
// the test reads and writes the master. The test holds the slave open as well,
// so the line keeps its settings and the master never sees a hang-up. The
// slave starts raw at 38400 baud with one stop bit.
class PseudoPlotter {
 public:
  PseudoPlotter();
  ~PseudoPlotter();
  PseudoPlotter(const PseudoPlotter&) = delete;
  PseudoPlotter& operator=(const PseudoPlotter&) = delete;

  const std::string& device() const { return device_; }
  // Sends a byte to the spooler (XON, XOFF, anything).
  void send(unsigned char byte) const;
  // Waits until the line's input queue holds `count` bytes of what was sent:
  // the line passes them on a moment after they are sent. Returns after
  // `timeout` if the spooler takes them first.
  void awaitdelivered(size_t count, milliseconds timeout) const;
  // Bytes from the spooler: until `count` have come or `timeout` has passed.
  std::string receive(size_t count, milliseconds timeout) const;
  // Bytes from the spooler until none has come for `quiet`.
  std::string drain(milliseconds quiet) const;
  // About how many bytes the spooler can write before the line refuses more
  // while nobody reads (the figure varies by a few kilobytes from run to run).
  size_t capacity() const;
  // The line's settings as the spooler left them.
  termios line() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
};

// A printer on a FIFO: the test holds the reading end.
class FifoPrinter {
 public:
  explicit FifoPrinter(const std::string& path);
  ~FifoPrinter();
  FifoPrinter(const FifoPrinter&) = delete;
  FifoPrinter& operator=(const FifoPrinter&) = delete;

  const std::string& device() const { return path_; }
  std::string receive(size_t count, milliseconds timeout) const;

 private:
  std::string path_;
  int reader_ = -1;
};

// Runs plotspool in the background while a test plays the device.
using testkit::Background;

}  // namespace spooltest
