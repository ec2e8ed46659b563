/*
 * Turns what a user types for a port into a port kind, a DOS device and a zero-based index.
 * portaccepted compares exactly and case-sensitively, while dosdevice searches for a device name
 * anywhere in the upper-cased text. The result of dosdevice feeds portindex, so "com2:" becomes
 * "COM2" and then 1.
 */
#include "spool/portnames.h"

#include <array>

#include "text/strings.h"

// On false, `kind` keeps whatever the caller had in it.
bool portaccepted(std::string_view name, PortKind& kind) {
  static constexpr std::string_view serial[] = {"COM1", "COM1:", "COM2", "COM2:",
                                                "COM3", "COM3:", "COM4", "COM4:"};
  static constexpr std::string_view parallel[] = {"LPT1", "LPT1:", "LPT2", "LPT2:", "LPT3", "LPT3:"};
  for (std::string_view accepted : serial) {
    if (name == accepted) {
      kind = PortKind::serial;
      return true;
    }
  }
  for (std::string_view accepted : parallel) {
    if (name == accepted) {
      kind = PortKind::parallel;
      return true;
    }
  }
  return false;
}

std::string dosdevice(std::string name, PortKind kind) {
  struct Alias {
    std::string_view contained;
    std::string_view device;
    bool serialonly;
  };
  // Order decides when a name contains several entries: "AUXCOM2" gives COM1, because AUX is tried
  // before COM2.
  static constexpr std::array<Alias, 10> aliases = {{
      {"CON", "CON", false},
      {"COM1", "COM1", false},
      {"AUX", "COM1", false},
      {"COM2", "COM2", false},
      {"COM3", "COM3", true},
      {"COM4", "COM4", true},
      {"LPT1", "LPT1", false},
      {"PRN", "LPT1", false},
      {"LPT2", "LPT2", false},
      {"LPT3", "LPT3", false},
  }};
  strupper(name);
  for (const Alias& alias : aliases) {
    if (alias.serialonly && kind == PortKind::parallel) continue;
    if (strfind(name, alias.contained) >= 0) return std::string(alias.device);
  }
  return "NUL";
}

int portindex(std::string_view device, PortKind kind) {
  if (kind == PortKind::serial) {
    if (device == "COM2") return 1;
    if (device == "COM3") return 2;
    if (device == "COM4") return 3;
    return 0;
  }
  if (device == "LPT2") return 1;
  if (device == "LPT3") return 2;
  return 0;
}
