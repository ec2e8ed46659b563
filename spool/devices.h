// The device table: the Linux device that stands for each of the PC's ports.
// COM1-COM4 are /dev/ttyS0-/dev/ttyS3 and LPT1-LPT3 /dev/lp0-/dev/lp2, unless
// the environment variable PLOTSPOOL_COM1 ... PLOTSPOOL_COM4 or PLOTSPOOL_LPT1
// ... PLOTSPOOL_LPT3 names another device for the port (a USB serial adapter,
// a pseudo-terminal). An empty variable counts as not set.
#pragma once

#include <string>

#include "spool/portnames.h"

inline constexpr int serialports = 4;
inline constexpr int parallelports = 3;

// The name of the variable that overrides the port's device ("PLOTSPOOL_COM1").
std::string portvariable(PortKind kind, int index);

// The path of the port's device; "" for an index the kind does not have.
std::string portpath(PortKind kind, int index);
