#include "lib/textreader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "lib/strings.h"

namespace {

constexpr int bufsize = 4098;
constexpr char lf = 10, cr = 13, ctrlz = 26;

// The buffer holds the two carried bytes and a load; the words that
// visiblerun reads may reach up to seven bytes past the last valid byte.
constexpr int slack = 8;

// Where the visible run of b[at..stop) ends: at its first control byte (one
// below 32), or at stop. Takes eight bytes at a time: the lowest byte that
// the word test flags is the first control byte, exactly (a borrow can
// only flag bytes above it).
inline int visiblerun(const char* b, int at, int stop) {
  if constexpr (std::endian::native == std::endian::little) {
    while (at < stop) {
      uint64_t word;
      std::memcpy(&word, b + at, sizeof word);
      uint64_t control = (word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull;
      if (control != 0) return std::min(stop, at + std::countr_zero(control) / 8);
      at += 8;
    }
    return stop;
  } else {
    while (at < stop && static_cast<unsigned char>(b[at]) >= 32) ++at;
    return at;
  }
}

}  // namespace

TextInput::TextInput(File& file) : file_(file), buffer_(new (std::nothrow) char[bufsize + slack]()) {
  if (buffer_ == nullptr) return;
  opened_ = true;
  file_.seek(1, 0);
  pos_ = bufsize;
  int64_t length = file_.length(1);
  remaining_ = length < 0 ? 0 : length;
  char ch;
  if (getc(ch) == 0) --pos_;
}

// Loads the next piece of the file; false at the end (buffer released).
bool TextInput::load() {
  if (remaining_ <= 0 || buffer_ == nullptr) {
    buffer_.reset();
    fill_ = 0;
    return false;
  }
  char* b = buffer_.get();
  b[1] = b[pos_ - 1];
  b[0] = b[pos_ - 2];
  pos_ = 2;
  int fill = static_cast<int>(std::min<int64_t>(remaining_ + 2, bufsize));
  remaining_ -= fill - 2;
  long got = file_.read(b + 2, fill - 2);
  if (got > 0) loaded_ += got;
  if (got < fill - 2) {
    // The file is shorter than it was when reading began, or a read failed:
    // what was read is all there is.
    fill = 2 + static_cast<int>(got > 0 ? got : 0);
    remaining_ = 0;
  }
  fill_ = fill;
  if (pos_ >= fill_) {
    buffer_.reset();
    fill_ = 0;
    return false;
  }
  return true;
}

// The common case in one step: a whole line, or its first max characters,
// lying in the buffer without a control character and ended by LF or CR LF
// (or by the limit). The reader moves past it, and the characters start at
// the result; null when the case does not apply and nothing moved. The rules
// of line() give the same result for it.
const char* TextInput::quickline(int max, int& count) {
  if (pos_ >= fill_ || max <= 0) return nullptr;
  const char* b = buffer_.get();
  int at = visiblerun(b, pos_, std::min(fill_, pos_ + max));
  int after;  // where the next line begins
  if (at - pos_ == max) {
    after = at;
  } else if (at < fill_ && b[at] == lf) {
    after = at + 1;
  } else if (at + 1 < fill_ && b[at] == cr && b[at + 1] == lf) {
    after = at + 2;
  } else {
    return nullptr;
  }
  const char* start = b + pos_;
  count = at - pos_;
  pos_ = after;
  return start;
}

int TextInput::line(std::string_view& line, std::string& store, int max) {
  int count;
  if (const char* start = quickline(max, count)) {
    line = std::string_view(start, static_cast<size_t>(count));
    return count;
  }
  count = this->line(store, max);
  line = store;
  return count;
}

int TextInput::line(std::string& line, int max) {
  int quick;
  if (const char* start = quickline(max, quick)) {
    line.assign(start, static_cast<size_t>(quick));
    return quick;
  }
  line.clear();
  int count = 0;
  char last = 0;
  while (last != lf && last != cr && last != ctrlz && count < max) {
    if (pos_ >= fill_ && !load()) {
      last = 0;
      break;
    }
    // Take the visible run in front of the reader in one piece.
    const char* b = buffer_.get();
    int start = pos_;
    int stop = std::min(fill_, pos_ + (max - count));
    int at = visiblerun(b, start, stop);
    if (at > start) {
      line.append(b + start, static_cast<size_t>(at - start));
      count += at - start;
      pos_ = at;
      last = b[at - 1];
      continue;
    }
    last = b[pos_++];
    if (chvisible(last)) {
      line.push_back(last);
      ++count;
    }
  }
  if (last == ctrlz) --pos_;
  if (last == cr) {
    char next;
    if (getc(next) == 0 && next != lf) --pos_;
    last = lf;
  }
  return count > 0 || last == lf ? count : -1;
}
