// What the fuzz targets share: a quiet console, scratch files of this
// process, the seven translations run on files in memory, and the check that
// stops the process on a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "front/modes.h"
#include "interchange/context.h"

namespace fuzzkit {

// Names the broken property on standard error and traps, so that libFuzzer
// keeps the input as a crash.
[[noreturn]] void fail(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::fuzzkit::fail(#condition, __FILE__, __LINE__))

// Sends descriptor 1 to /dev/null: the programs write their console
// messages straight to it. Call once, at the start (quiet.cc does, for
// every target without a start of its own).
void quietconsole();

// The path of the scratch file `name` in a directory of this process, made
// at the first call and removed when the process ends normally.
std::string scratch(const std::string& name);

void writefile(const std::string& path, std::string_view bytes);
std::string readfile(const std::string& path);

// A fuzz input of a translator: its first byte sets the switches (bit 0 the
// long format, bit 1 going on after a bad first record), the rest is the
// file. An empty input is an empty file with both switches off.
struct Input {
  interchange::Options options;
  std::string_view file;
};
Input splitinput(const uint8_t* data, size_t size);
interchange::Options switches(uint8_t byte);

// The modes of tarvo's own table.
const Mode& texttodrawing();
const Mode& drawingtotext();
const Mode& texttoscene();
const Mode& scenetotext();
const Mode& texttoshade();
const Mode& shadetotext();
const Mode& shadetodrawing();

struct Result {
  bool ok = false;
  std::string output;
  std::string console;
};

// Runs the mode's translator with `options` on `input`, in memory: the
// input and the output are memory files, the console a memory sink. The
// translator's result must agree with the context's error flag.
Result translate(const Mode& mode, std::string_view input, const interchange::Options& options = {});

}  // namespace fuzzkit
