#include "console/console.h"

#include <algorithm>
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

bool TurnSink::show(std::string_view bytes) {
  size_t skipped = std::min(skip_, bytes.size());
  skip_ -= skipped;
  bytes.remove_prefix(skipped);
  shown_ += bytes.size();
  return bytes.empty() || out_.write(bytes);
}

bool TurnSink::write(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  switch (state_) {
    case State::dropped: return true;
    // Under the lock, so that nothing comes between the held bytes that
    // turn() writes and these.
    case State::shown: return show(bytes);
    case State::heldback: held_.append(bytes); return true;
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
  if (failedat_ == std::string::npos) {
    show(held_);
    held_ = {};
    state_ = State::shown;
  } else {
    // What came before the failure is shown; the failure stays held.
    show(std::string_view(held_).substr(0, failedat_));
    held_.erase(0, failedat_);
    state_ = State::heldback;
  }
  changed_.notify_all();
}

void TurnSink::reporting(int error) {
  std::lock_guard lock(mutex_);
  if (holdfailures_ == nullptr || !holdfailures_(error)) return;
  if (state_ == State::shown) state_ = State::heldback;
  if (state_ == State::held && failedat_ == std::string::npos) failedat_ = held_.size();
}

std::string TurnSink::taketurn() {
  std::lock_guard lock(mutex_);
  if (state_ != State::held && state_ != State::heldback) return {};
  state_ = State::shown;
  changed_.notify_all();
  std::string bytes = std::exchange(held_, {});
  size_t skipped = std::min(skip_, bytes.size());
  skip_ -= skipped;
  return bytes.substr(skipped);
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
  return state_ != State::dropped;
}

size_t TurnSink::shown() {
  std::lock_guard lock(mutex_);
  return shown_;
}

void TurnSink::skip(size_t count) {
  std::lock_guard lock(mutex_);
  skip_ = count;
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
  lasterror_ = number;
  sink_.reporting(number);
  printf("\n%d: ", number);
  write(errortext(number));
  return false;
}

std::string shownname(std::string_view name) {
  static const bool terminal = sys::isterminal(STDOUT_FILENO);
  std::string shown(name);
  if (terminal) {
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
  }
  return shown;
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
