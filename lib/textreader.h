// The buffered text reader: loads 4096 bytes at a time and keeps the last two
// bytes delivered in front of each new load, so that a byte can be pushed
// back across a load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/file.h"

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
  int line(std::string_view& line, std::string& store, int max);

 private:
  bool load();
  const char* quickline(int max, int& count);

  File& file_;
  std::unique_ptr<char[]> buffer_;
  bool opened_ = false;
  int fill_ = 0;
  int pos_ = 0;
  int64_t remaining_ = 0;
  int64_t loaded_ = 0;  // bytes read from the file since the start
};
