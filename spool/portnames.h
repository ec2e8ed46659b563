// The DOS names of the PC's ports: the fourteen names the command line takes,
// the DOS device a port name designates, and the port's index.
#pragma once

#include <string>
#include <string_view>

enum class PortKind { serial = 0, parallel = 1 };

// True when `name` is exactly one of COM1..COM4 (serial) or LPT1..LPT3
// (parallel), each with or without a trailing colon; sets `kind`.
bool portaccepted(std::string_view name, PortKind& kind);

// The DOS device that a port name designates: the first of CON, COM1 (or
// AUX), COM2, COM3, COM4, LPT1 (or PRN), LPT2, LPT3 that the upper-cased
// name contains, else NUL. A parallel port knows no COM3 and COM4.
std::string dosdevice(std::string name, PortKind kind);

// The index of a DOS device among its kind's ports: 1-3 for COM2-COM4 or
// LPT2-LPT3, 0 for COM1, LPT1 and every other device.
int portindex(std::string_view device, PortKind kind);
