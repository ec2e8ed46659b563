// A parallel printer device on Linux in the terms of the BIOS printer
// service: initialise the port, print a character, and a time-out when the
// printer does not take it. The parallel driver is written against these
// functions.
#pragma once

#include <chrono>
#include <string>

namespace printer {

// Opens the device for writing without waiting and without making it the
// controlling terminal. A regular file (a dry run) is truncated. Returns the
// descriptor or -1.
int open(const std::string& path);
void close(int fd);

// Initialises the printer (a reset pulse); a device that is no printer port
// ignores it.
void initialise(int fd);

// Prints one character; false is the time-out: the printer did not take it
// (busy, off line, out of paper).
bool print(int fd, unsigned char byte);

// Waits until the printer may take a character, or the timeout has passed,
// without spinning (see device::await).
void awaitready(int fd, std::chrono::milliseconds timeout);

}  // namespace printer
