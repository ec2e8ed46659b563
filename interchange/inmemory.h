// A translation with its files and its console in memory: for the library's
// in-memory call, the tests and the fuzz targets.
#pragma once

#include <string>
#include <string_view>

#include "interchange/context.h"

namespace interchange {

struct Translated {
  bool ok = false;
  std::string output;   // the output file's bytes
  std::string console;  // the console's bytes
};

// Runs `translator` on `input` with `options` and `carry`.
Translated translateinmemory(Translator translator, std::string_view input, const Options& options, Carry& carry);

// The same for a lone file, with a carry of its own.
inline Translated translateinmemory(Translator translator, std::string_view input, const Options& options = {}) {
  Carry carry;
  return translateinmemory(translator, input, options, carry);
}

}  // namespace interchange
