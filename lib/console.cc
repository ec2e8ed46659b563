/*
 * Writes console output straight to standard output, past stdio, from two strings that live for
 * the whole run: text held back and the message buffer. conprintf formats into the buffer and
 * passes the result to conwrite, which sends held text first, so bytes go out in call order.
 */
#include "lib/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "lib/sys.h"

void stdbinary() {}

namespace {

std::string& heldback() {
  static std::string held;
  return held;
}

}  // namespace

void conflush() {
  std::string& held = heldback();
  if (held.empty()) return;
  sys::writeall(STDOUT_FILENO, held.data(), held.size());
  held.clear();
}

void conwritelater(std::string_view text) {
  std::string& held = heldback();
  if (held.capacity() == 0) {
    held.reserve(4096);
    std::atexit(conflush);
  }
  held.append(text);
  if (held.size() >= 4096) conflush();
}

namespace {
unsigned long writes = 0;
}

unsigned long conwrites() { return writes; }

long conwrite(std::string_view text) {
  ++writes;
  conflush();
  if (!sys::writeall(STDOUT_FILENO, text.data(), text.size())) return -1;
  return static_cast<long>(text.size());
}

std::string& msgbuf() {
  static std::string buffer(512, '\0');
  return buffer;
}

void conprintf(const char* format, ...) {
  std::string& buffer = msgbuf();
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // The returned length leaves out the terminator: 512 characters need 513 bytes, so equality also
  // grows the buffer.
  if (length >= 0 && static_cast<size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
  }
  va_end(again);
  if (length > 0) conwrite(std::string_view(buffer.data(), static_cast<size_t>(length)));
}
