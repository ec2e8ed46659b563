// Everything a translation reads or changes, for one file: the switches, the
// console, the two files, what the file before it in a batch left, and the
// error flag. A translator gets nothing else, so translations run side by
// side.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "console/console.h"
#include "platform/file.h"

namespace interchange {

// The switches of a run, fixed for all its files.
struct Options {
  bool longFormat = false;        // /l: every attribute of every picture object
  bool overrideBadFirst = false;  // /o: go on after a bad first record
};

// What one file of a batch passes to the next: the meter total of the text
// to drawing translation, which TT lines set and the next text starts from.
class Carry {
 public:
  // The first file of a run: the total starts at 32767.
  Carry() = default;
  // A later file: the total starts at what `before` gives, which is asked
  // once and only if this file needs it before it sets its own (it may wait
  // for the file before to end).
  explicit Carry(std::function<int64_t()> before) : before_(std::move(before)) {}

  // The total: this file's own, once set, else what the file before left.
  int64_t textTotal() {
    if (own_) return *own_;
    if (!before_value_) before_value_ = before_ ? before_() : 32767;
    return *before_value_;
  }
  void settextTotal(int64_t total) { own_ = total; }

 private:
  std::function<int64_t()> before_;
  std::optional<int64_t> own_;
  std::optional<int64_t> before_value_;
};

struct Context {
  const Options& options;
  Console& console;
  File& in;
  File& out;
  Carry& carry;
  // Set by a failed step; sticky, and every loop stops on it.
  bool failed = false;
  // Set (by another thread) when the translation is no longer wanted: a
  // batch that ended before this file. Null for one that always is.
  const std::atomic<bool>* stop = nullptr;

  // Asks whether the translation is to stop: the user never asks here, a
  // batch may. Nonzero to stop.
  int stoppoll() const { return stop != nullptr && stop->load(std::memory_order_relaxed) ? 1 : 0; }

  // Reports a file operation's result through the console; a failure (-1)
  // sets the flag. True on success.
  bool check(long result) {
    if (console.ioresult(result)) return true;
    failed = true;
    return false;
  }
};

// A translation: reads ctx.in from its first byte and writes ctx.out; true
// on success, false when it failed (ctx.failed is then set).
using Translator = bool (*)(Context& ctx);

}  // namespace interchange
