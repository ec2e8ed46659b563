/*
 * Reads lines byte by byte straight from a handle, without a buffer of its own, and writes lines
 * ended by CR LF.
 */
#include "reading/lineio.h"

#include <cstring>

#include "platform/file.h"

int lineread(int handle, std::string& line, int max, int keepall) {
  constexpr char lf = 10, cr = 13;
  line.clear();
  int count = 0;
  char last = 0;
  while (last != lf && last != cr && count < max) {
    char byte;
    if (fileread(handle, &byte, 1) == -1) break;
    // Noted before the filter below, so a CR or LF that is dropped still ends the line.
    last = byte;
    if (keepall || static_cast<unsigned char>(byte) >= 32) {
      line.push_back(byte);
      ++count;
    }
  }
  if (last == cr) {
    char next;
    if (fileread(handle, &next, 1) != -1 && next != lf) {
      // Gives the byte after a lone CR back: in "a\rb" the position goes from 3 to 2.
      int64_t at = filepos(handle, 1);
      if (at > 0) fileseek(handle, 1, at - 1);
    }
  }
  if (count == 0 && last != lf) return -1;
  return count;
}

long linewrite(File& out, std::string_view text) {
  // A short line goes out with its CR LF in one piece.
  char line[256];
  // Text of up to 254 bytes fits; longer text takes two writes.
  if (text.size() + 2 <= sizeof line) {
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\r';
    line[text.size() + 1] = '\n';
    long size = static_cast<long>(text.size()) + 2;
    return out.write(line, size) == -1 ? -1 : size;
  }
  if (out.write(text.data(), static_cast<long>(text.size())) == -1) return -1;
  if (out.write("\r\n", 2) == -1) return -1;
  return static_cast<long>(text.size()) + 2;
}
