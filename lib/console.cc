#include "lib/console.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "lib/sys.h"

void stdbinary() {}

long conwrite(std::string_view text) {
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
  va_copy(again, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  if (length >= 0 && static_cast<size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
  }
  va_end(again);
  if (length > 0) conwrite(std::string_view(buffer.data(), static_cast<size_t>(length)));
}
