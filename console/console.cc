#include "console/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "console/errortext.h"
#include "platform/sys.h"

namespace {

// Formats into `buffer`, growing it for a long message; the length, or -1.
int format(std::string& buffer, const char* spec, va_list args) {
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), spec, args);
  if (length >= 0 && static_cast<size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), spec, again);
  }
  va_end(again);
  return length;
}

}  // namespace

bool StdoutSink::write(std::string_view bytes) { return sys::writeall(STDOUT_FILENO, bytes.data(), bytes.size()); }

void stdbinary() {}

bool TurnSink::write(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  switch (state_) {
    case State::dropped: return true;
    // Under the lock, so that nothing comes between the held bytes that
    // turn() writes and these.
    case State::shown: return out_.write(bytes);
    case State::held:
      held_.append(bytes);
      if (held_.size() >= limit) changed_.wait(lock, [this] { return state_ != State::held; });
      return true;
  }
  return true;
}

void TurnSink::turn() {
  std::lock_guard lock(mutex_);
  if (state_ != State::held) return;
  out_.write(held_);
  held_ = {};
  state_ = State::shown;
  changed_.notify_all();
}

std::string TurnSink::taketurn() {
  std::lock_guard lock(mutex_);
  if (state_ != State::held) return {};
  state_ = State::shown;
  changed_.notify_all();
  return std::exchange(held_, {});
}

void TurnSink::drop() {
  std::lock_guard lock(mutex_);
  held_ = {};
  state_ = State::dropped;
  changed_.notify_all();
}

bool TurnSink::waitturn() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return state_ != State::held; });
  return state_ == State::shown;
}

long Console::write(std::string_view text) {
  ++writes_;
  flush();
  if (!sink_.write(text)) return -1;
  return static_cast<long>(text.size());
}

void Console::printf(const char* spec, ...) {
  va_list args;
  va_start(args, spec);
  vprintf(spec, args);
  va_end(args);
}

void Console::vprintf(const char* spec, va_list args) {
  int length = format(message_, spec, args);
  if (length > 0) write(std::string_view(message_.data(), static_cast<size_t>(length)));
}

void Console::writelater(std::string_view text) {
  held_.append(text);
  if (held_.size() >= 4096) flush();
}

void Console::flush() {
  if (held_.empty()) return;
  sink_.write(held_);
  held_.clear();
}

void Console::workstart() { write("Work done:    %"); }

void Console::workshow(int64_t done, int64_t total) {
  int64_t percent = 100;
  if (total > 0) {
    // done * 100 cannot overflow for any count that a file can hold; the
    // clamp guards the rest.
    percent = done >= INT64_MAX / 100 ? 100 : done * 100 / total;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
  }
  char text[8] = {'\b', '\b', '\b', '\b', ' ', ' ', ' ', '%'};
  int64_t value = percent;
  int at = 6;
  do {
    text[at--] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  // A reading equal to the one on screen changes nothing there: it is held
  // back and written with the next output, so the bytes stay the same while
  // a run that shows the meter per record makes no system call for each.
  std::string_view reading(text, 8);
  if (writes_ == shownafter_ && reading == std::string_view(shown_, 8)) {
    writelater(reading);
  } else {
    write(reading);
    std::memcpy(shown_, text, 8);
    shownafter_ = writes_;
  }
}

bool Console::ioresult(long result) {
  if (result != -1) return true;
  int number = errno;
  printf("\n%d: ", number);
  write(errortext(number));
  return false;
}

Console& console() {
  static StdoutSink out;
  static Console program(out);
  return program;
}

void conprintf(const char* spec, ...) {
  va_list args;
  va_start(args, spec);
  console().vprintf(spec, args);
  va_end(args);
}
