// The buffered text reader: loads 4096 bytes at a time and keeps the last two
// bytes delivered in front of each new load, so that a byte can be pushed
// back across a load.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace textinput {

// The buffer holds the two carried bytes and a load of 4096, and room for
// the words that visiblerun reads up to seven bytes past the last valid byte.
inline constexpr int bufsize = 4098;
inline constexpr int slack = 8;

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

}  // namespace textinput

class TextInput {
 public:
  // Starts buffered reading of `file` from its first byte.
  explicit TextInput(File& file);
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // False when the reader could not have its buffer: nothing can be read.
  bool ok() const { return opened_; }

  // The position of the file behind the reader in bytes: what the file's
  // position with unit 1 is while only the reader moves it.
  int64_t position() const { return loaded_; }

  // Delivers the next byte into `ch` and returns 0, or returns -1 with `ch`
  // 0 at the end of the file.
  int getc(char& ch) {
    if (pos_ < fill_ || load()) {
      ch = buffer_[static_cast<size_t>(pos_++)];
      return 0;
    }
    ch = 0;
    return -1;
  }

  // Reads up to `max` visible characters of the current line into `line`.
  // Control characters are dropped; CR, LF and CR LF end a line; Ctrl-Z
  // ends the text. Returns the number of characters, or -1 at the end of
  // the text.
  int line(std::string& line, int max);

  // The same, with the characters delivered as `line`: a view of the
  // reader's own buffer where they lie there in one piece, else of `store`,
  // which then holds them. The view stays valid until the next read.
  int line(std::string_view& line, std::string& store, int max) {
    int count;
    if (noted_.start == pos_ && noted_.max == max) {
      // The rest of a line that labelline has already measured.
      line = std::string_view(buffer_.get() + pos_, static_cast<size_t>(noted_.count));
      pos_ = noted_.after;
      noted_.start = -1;
      return noted_.count;
    }
    if (const char* start = quickline(max, count)) {
      line = std::string_view(start, static_cast<size_t>(count));
      return count;
    }
    return slowline(line, store, max);
  }

  // Up to `count` bytes in front of the reader as the file holds them
  // (control bytes too), without moving past them: what the buffer holds
  // of them, so fewer at the end of the text.
  std::string_view ahead(int count) const {
    return std::string_view(buffer_.get() + pos_, static_cast<size_t>(std::max(0, std::min(count, fill_ - pos_))));
  }

  // Reads a label as line(label, store, labelmax) does, in one pass over the
  // whole line: where the rest of the line lies in the buffer as a visible
  // run of fewer than restmax characters ended by LF or CR LF, it is noted,
  // and the next line(..., restmax) takes it without a second pass.
  int labelline(std::string_view& label, std::string& store, int labelmax, int restmax) {
    if (pos_ < fill_ && labelmax > 0 && restmax > 0) {
      const char* b = buffer_.get();
      int at = textinput::visiblerun(b, pos_, std::min(fill_, pos_ + labelmax + restmax));
      if (at - pos_ >= labelmax) {
        label = std::string_view(b + pos_, static_cast<size_t>(labelmax));
        pos_ += labelmax;
        int after = lineend(at);
        if (at - pos_ < restmax && after >= 0) noted_ = {pos_, at - pos_, after, restmax};
        return labelmax;
      }
    }
    return line(label, store, labelmax);
  }

 private:
  bool load();
  int slowline(std::string_view& line, std::string& store, int max);

  // The common case in one step: a whole line, or its first max
  // characters, lying in the buffer without a control character and ended
  // by LF or CR LF (or by the limit). The reader moves past it, and the
  // characters start at the result; null when the case does not apply and
  // nothing moved. The rules of line() give the same result for it.
  const char* quickline(int max, int& count) {
    if (pos_ >= fill_ || max <= 0) return nullptr;
    const char* b = buffer_.get();
    int at = textinput::visiblerun(b, pos_, std::min(fill_, pos_ + max));
    int after = at - pos_ == max ? at : lineend(at);  // where the next line begins
    if (after < 0) return nullptr;
    const char* start = b + pos_;
    count = at - pos_;
    pos_ = after;
    return start;
  }

  // Where the next line begins when an LF or a CR LF in the buffer stands
  // at `at`; -1 when none does.
  int lineend(int at) const {
    const char* b = buffer_.get();
    if (at < fill_ && b[at] == '\n') return at + 1;
    if (at + 1 < fill_ && b[at] == '\r' && b[at + 1] == '\n') return at + 2;
    return -1;
  }

  // The rest of a line measured by labelline: where it starts (-1 for
  // none), its characters, where the next line begins, and the limit it was
  // measured for. Valid while the buffer holds the same load.
  struct Noted {
    int start = -1;
    int count = 0;
    int after = 0;
    int max = 0;
  };
  Noted noted_;

  File& file_;
  std::unique_ptr<char[]> buffer_;
  bool opened_ = false;
  int fill_ = 0;
  int pos_ = 0;
  int64_t remaining_ = 0;
  int64_t loaded_ = 0;  // bytes read from the file since the start
};
