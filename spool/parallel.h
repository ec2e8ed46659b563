// The parallel port driver for LPT1-LPT3, written in the terms of the BIOS
// printer service (see printer.h for how it is stood in for).
#pragma once

#include <string>

#include "spool/driver.h"

extern const PortDriver paralleldriver;

// Opens the port that `name` designates (see dosdevice; COM3 and COM4 are
// not known here) and initialises the printer. Sets `port` to the port index.
// False if the port's device cannot be opened.
bool parallelopen(const std::string& name, int& port, int& status);
