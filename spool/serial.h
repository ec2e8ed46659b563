// The serial port driver for COM1-COM4, written in the terms of the 8250
// UART's registers (see uart.h for how they are stood in for).
#pragma once

#include <string>

#include "spool/driver.h"

extern const PortDriver serialdriver;

// Handshake modes of serialopen.
inline constexpr int nohandshake = 0;
inline constexpr int xonxoff = 1;
inline constexpr int dsrhandshake = 2;

// Opens the port that `name` designates (see dosdevice) with `baud` (50 to
// 32000, one of the UART's standard divisors), data bits code 1-4 (5 to 8
// bits), stop bits code 1-2, parity code 0 none, 1 odd, 2 even, and the
// handshake mode, then clears its input. Sets `port` to the port index. False
// if the port's device cannot be opened (status 0) or does not take the
// settings (status 1).
bool serialopen(int baud, int databits, int stopbits, int parity, int handshake, const std::string& name,
                int& port, int& status);
