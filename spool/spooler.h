// The spool loop: sends a spool file to a port piece by piece and shows the
// percentage sent.
#pragma once

#include <cstdint>
#include <string>

#include "spool/driver.h"
#include "spool/portnames.h"

// The percentage shown after `sent` of `total` bytes: truncated, at most 99.
int percentsent(int64_t sent, int64_t total);

// The operations of the ports of `kind`.
const PortDriver& driverof(PortKind kind);

// Sends the file `path` (shown as `shown`) to the port `portname` of `kind`.
// Every byte goes out in order except the LF of each CR LF pair. Returns 0
// after a completed spool, -1 after an error (its message printed).
int spool(const std::string& path, const std::string& shown, const std::string& portname, PortKind kind);

// The same, talking to the opened port through `driver` in place of
// driverof(kind): a test plays a device's answers through it, such as a
// plotter whose DSR is low.
int spool(const std::string& path, const std::string& shown, const std::string& portname, PortKind kind,
          const PortDriver& driver);
