// A port driver: the table of seven operations through which the spooler
// talks to a port, with one table per kind of port. Every operation takes the
// port index and sets `status` (0 success, else failure) and returns whether
// it succeeded.
#pragma once

#include <string>
#include <string_view>

struct PortDriver {
  // 0: ends the use of the port.
  bool (*close)(int port, int& status);
  // 1: discards what the port has received.
  bool (*clearinput)(int port, int& status);
  // 2: whether the device on the port is ready.
  bool (*ready)(int port, int& status);
  // 3: takes one received byte if one is waiting.
  bool (*receive)(int port, unsigned char& byte, int& status);
  // 4: offers one byte to the port; false if the port did not take it and
  // the byte is to be offered again.
  bool (*send)(int port, unsigned char byte, int& status);
  // 5: receives up to `count` bytes into `line`, ending early at the byte
  // `terminator` (not stored); false when the port goes quiet first.
  bool (*receiveline)(int port, std::string& line, size_t count, unsigned char terminator, int& status);
  // 6: sends every byte of `text`; false when the port stops taking them.
  bool (*sendstring)(int port, std::string_view text, int& status);
};
