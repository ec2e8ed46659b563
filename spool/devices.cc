/*
 * Maps a port kind and a zero-based index to a device path, which a non-empty environment variable
 * replaces.
 */
#include "spool/devices.h"

#include <cstdlib>

namespace {

bool known(PortKind kind, int index) {
  return index >= 0 && index < (kind == PortKind::serial ? serialports : parallelports);
}

}  // namespace

std::string portvariable(PortKind kind, int index) {
  if (!known(kind, index)) return {};
  // Variables count from 1 but paths from 0: serial index 2 gives PLOTSPOOL_COM3 and /dev/ttyS2.
  return (kind == PortKind::serial ? "PLOTSPOOL_COM" : "PLOTSPOOL_LPT") + std::to_string(index + 1);
}

std::string portpath(PortKind kind, int index) {
  if (!known(kind, index)) return {};
  const char* chosen = std::getenv(portvariable(kind, index).c_str());
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return (kind == PortKind::serial ? "/dev/ttyS" : "/dev/lp") + std::to_string(index);
}
