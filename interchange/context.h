// Everything a translation reads or changes, for one file: the switches, the
// console, the two files, what the file before it in a batch left, and the
// error flag. A translator gets nothing else, so translations run side by
// side.
#pragma once

#include <cstdint>

#include "lib/console.h"
#include "lib/file.h"

namespace interchange {

// The switches of a run, fixed for all its files.
struct Options {
  bool longFormat = false;        // /l: every attribute of every picture object
  bool overrideBadFirst = false;  // /o: go on after a bad first record
};

// What one file of a batch passes to the next: the meter total of the text
// to drawing translation, which TT lines set and the next text starts from.
struct Carry {
  int64_t textTotal = 32767;
};

struct Context {
  const Options& options;
  Console& console;
  File& in;
  File& out;
  Carry& carry;
  // Set by a failed step; sticky, and every loop stops on it.
  bool failed = false;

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
