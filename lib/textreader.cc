#include "lib/textreader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "lib/console.h"
#include "lib/file.h"
#include "lib/strings.h"

namespace {

constexpr int bufsize = 4098;
constexpr char lf = 10, cr = 13, ctrlz = 26;

struct Slot {
  std::unique_ptr<char[]> buffer;
  int fill = 0;
  int pos = 0;
  int64_t remaining = 0;
  int64_t loaded = 0;  // bytes read from the file since textopen
};

Slot slots[textslots];

Slot& slotof(int handle) {
  if (handle < 0 || handle >= textslots) {
    conprintf("%c%sFATAL ERROR: File discriptor out of range%s", bell, crlf, crlf);
    std::exit(255);
  }
  return slots[handle];
}

// Loads the next piece of the file; false at the end (buffer released).
bool load(int handle, Slot& slot) {
  if (slot.remaining <= 0 || slot.buffer == nullptr) {
    slot.buffer.reset();
    slot.fill = 0;
    return false;
  }
  char* b = slot.buffer.get();
  b[1] = b[slot.pos - 1];
  b[0] = b[slot.pos - 2];
  slot.pos = 2;
  int fill = static_cast<int>(std::min<int64_t>(slot.remaining + 2, bufsize));
  slot.remaining -= fill - 2;
  long got = fileread(handle, b + 2, fill - 2);
  if (got > 0) slot.loaded += got;
  if (got < fill - 2) {
    // The file is shorter than it was when reading began, or a read failed:
    // what was read is all there is.
    fill = 2 + static_cast<int>(got > 0 ? got : 0);
    slot.remaining = 0;
  }
  slot.fill = fill;
  if (slot.pos >= slot.fill) {
    slot.buffer.reset();
    slot.fill = 0;
    return false;
  }
  return true;
}

inline int getbyte(int handle, Slot& slot, char& ch) {
  if (slot.pos < slot.fill || load(handle, slot)) {
    ch = slot.buffer[slot.pos++];
    return 0;
  }
  ch = 0;
  return -1;
}

}  // namespace

void textopen(int handle) {
  Slot& slot = slotof(handle);
  fileseek(handle, 1, 0);
  slot.buffer.reset(new (std::nothrow) char[bufsize]());
  if (slot.buffer == nullptr) {
    conprintf("%c%sFATAL ERROR: not enough memory%s", bell, crlf, crlf);
    std::exit(255);
  }
  slot.pos = bufsize;
  slot.fill = 0;
  slot.loaded = 0;
  int64_t length = filelength(handle, 1);
  slot.remaining = length < 0 ? 0 : length;
  char ch;
  if (getbyte(handle, slot, ch) == 0) --slot.pos;
}

int64_t textpos(int handle) { return slotof(handle).loaded; }

int textgetc(int handle, char& ch) { return getbyte(handle, slotof(handle), ch); }

// Scans the visible run of b[at..stop): eight bytes at a time while none of
// them is a control byte, then byte by byte. Returns where the run ends.
inline int visiblerun(const char* b, int at, int stop) {
  while (at + 8 <= stop) {
    uint64_t word;
    std::memcpy(&word, b + at, sizeof word);
    if (((word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull) != 0) break;
    at += 8;
  }
  while (at < stop && static_cast<unsigned char>(b[at]) >= 32) ++at;
  return at;
}

int textline(int handle, std::string& line, int max) {
  Slot& slot = slotof(handle);
  // The common case, a whole line (or its first max characters) lying in
  // the buffer and ended by CR LF or LF, in one step; the rules below give
  // the same result for it.
  if (slot.pos < slot.fill && max > 0) {
    const char* b = slot.buffer.get();
    int stop = std::min(slot.fill, slot.pos + max);
    int at = visiblerun(b, slot.pos, stop);
    int count = at - slot.pos;
    int after = -1;  // where the next line begins
    if (count == max) {
      after = at;
    } else if (at < slot.fill && b[at] == '\n') {
      after = at + 1;
    } else if (at + 1 < slot.fill && b[at] == '\r' && b[at + 1] == '\n') {
      after = at + 2;
    }
    if (after >= 0) {
      line.assign(b + slot.pos, static_cast<size_t>(count));
      slot.pos = after;
      return count;
    }
  }
  line.clear();
  int count = 0;
  char last = 0;
  while (last != lf && last != cr && last != ctrlz && count < max) {
    if (slot.pos >= slot.fill && !load(handle, slot)) {
      last = 0;
      break;
    }
    // Take the visible run in front of the reader in one piece.
    const char* b = slot.buffer.get();
    int start = slot.pos;
    int stop = std::min(slot.fill, slot.pos + (max - count));
    int at = visiblerun(b, start, stop);
    if (at > start) {
      line.append(b + start, static_cast<size_t>(at - start));
      count += at - start;
      slot.pos = at;
      last = b[at - 1];
      continue;
    }
    last = b[slot.pos++];
    if (chvisible(last)) {
      line.push_back(last);
      ++count;
    }
  }
  if (last == ctrlz) --slot.pos;
  if (last == cr) {
    char next;
    if (getbyte(handle, slot, next) == 0 && next != lf) --slot.pos;
    last = lf;
  }
  return count > 0 || last == lf ? count : -1;
}
