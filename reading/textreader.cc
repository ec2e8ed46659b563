#include "reading/textreader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "text/strings.h"

namespace {

using textinput::bufsize;
using textinput::slack;

constexpr char lf = 10, cr = 13, ctrlz = 26;

}  // namespace

TextInput::TextInput(File& file) : file_(file), buffer_(new (std::nothrow) char[bufsize + slack]()) {
  if (buffer_ == nullptr) return;
  opened_ = true;
  file_.seek(1, 0);
  pos_ = bufsize;
  // A file is read up to the length it has now; a FIFO or pipe to its end.
  int64_t length = file_.streamed() ? INT64_MAX : file_.length(1);
  remaining_ = length < 0 ? 0 : length;
  char ch;
  if (getc(ch) == 0) --pos_;
}

// Loads the next piece of the file; false at the end (buffer released).
bool TextInput::load() {
  // A new load puts other bytes where the noted rest of a line was.
  noted_.start = -1;
  if (remaining_ <= 0 || buffer_ == nullptr) {
    buffer_.reset();
    fill_ = 0;
    return false;
  }
  char* b = buffer_.get();
  b[1] = b[pos_ - 1];
  b[0] = b[pos_ - 2];
  pos_ = 2;
  int fill = static_cast<int>(std::min<int64_t>(remaining_, bufsize - 2)) + 2;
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

int TextInput::slowline(std::string_view& line, std::string& store, int max) {
  int count = this->line(store, max);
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
    int at = textinput::visiblerun(b, start, stop);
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
