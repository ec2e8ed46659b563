// The number and word scanners against sscanf on the same text, which ends
// at its first NUL for both. Each scanner reads conversion after conversion
// until one fails, and at every step its success, its value (bit for bit)
// and the characters it consumed must be those of sscanf with "%n"; a failed
// conversion leaves its target alone.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "text/scan.h"

using namespace fuzzkit;

namespace {

constexpr int steps = 16;

template <typename T>
bool samebits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// `scan` against sscanf with `format` (one conversion, then %n).
template <typename T, typename Scan>
void compare(const std::string& text, Scan scan, const char* format, T sentinel) {
  std::string_view in(text);
  size_t offset = 0;
  for (int step = 0; step < steps; ++step) {
    T mine = sentinel;
    std::string_view before = in;
    bool ok = scan(in, mine);
    T theirs = sentinel;
    int used = -1;
    bool theirok = std::sscanf(text.c_str() + offset, format, &theirs, &used) == 1;
    FUZZ_CHECK(ok == theirok);
    if (!ok) {
      FUZZ_CHECK(samebits(mine, sentinel));
      return;
    }
    FUZZ_CHECK(samebits(mine, theirs));
    // The scanner may drop what follows a NUL from its view; what it consumed
    // is measured from where it started.
    size_t consumed = static_cast<size_t>(in.data() - before.data());
    FUZZ_CHECK(used >= 0 && consumed == static_cast<size_t>(used));
    offset += consumed;
  }
}

void compareword(const std::string& text, size_t width) {
  std::string_view in(text);
  size_t offset = 0;
  std::string format = width == SIZE_MAX ? "%s%n" : "%" + std::to_string(width) + "s%n";
  std::string buffer(text.size() + 1, '\0');
  for (int step = 0; step < steps; ++step) {
    std::string mine = "sentinel";
    std::string_view before = in;
    bool ok = width == SIZE_MAX ? scanword(in, mine) : scanword(in, mine, width);
    int used = -1;
    bool theirok = std::sscanf(text.c_str() + offset, format.c_str(), buffer.data(), &used) == 1;
    FUZZ_CHECK(ok == theirok);
    if (!ok) {
      FUZZ_CHECK(mine == "sentinel");
      return;
    }
    FUZZ_CHECK(mine == std::string(buffer.c_str()));
    size_t consumed = static_cast<size_t>(in.data() - before.data());
    FUZZ_CHECK(used >= 0 && consumed == static_cast<size_t>(used));
    offset += consumed;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  compare<double>(text, [](std::string_view& in, double& out) { return scandouble(in, out); }, "%lf%n", 123.25);
  compare<float>(text, [](std::string_view& in, float& out) { return scanfloat(in, out); }, "%f%n", -7.5f);
  compare<int16_t>(text, [](std::string_view& in, int16_t& out) { return scanshort(in, out); }, "%hd%n", 4321);
  static_assert(sizeof(long) == sizeof(int64_t), "%ld reads a 64-bit long");
  compare<int64_t>(text, [](std::string_view& in, int64_t& out) { return scanlong(in, out); }, "%ld%n", 987654321);
  compareword(text, SIZE_MAX);
  compareword(text, 1);
  compareword(text, 10);
  return 0;
}
