// The number writers against snprintf, on every 8 bytes of the input:
// putreal and appendreal as "%.15g" of the bytes as a double and of their
// first four as a single widened to double, putint and appendint as "%lld"
// and putint2 and appendint2 as "%2lld" of the bytes as a 64-bit integer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzzkit.h"
#include "text/numtext.h"

using namespace fuzzkit;

namespace {

void comparereal(double value) {
  char want[64];
  int length = std::snprintf(want, sizeof want, "%.15g", value);
  char got[maxnumber + 8];
  char* end = putreal(got, value);
  FUZZ_CHECK(end - got <= maxnumber);
  FUZZ_CHECK(std::string(got, end) == std::string(want, static_cast<size_t>(length)));
  std::string appended = "x";
  appendreal(appended, value);
  FUZZ_CHECK(appended == "x" + std::string(want, static_cast<size_t>(length)));
}

void compareint(int64_t value) {
  char want[64], want2[64];
  int length = std::snprintf(want, sizeof want, "%lld", static_cast<long long>(value));
  int length2 = std::snprintf(want2, sizeof want2, "%2lld", static_cast<long long>(value));
  char got[maxnumber + 8];
  char* end = putint(got, value);
  FUZZ_CHECK(end - got <= maxnumber && std::string(got, end) == std::string(want, static_cast<size_t>(length)));
  end = putint2(got, value);
  FUZZ_CHECK(end - got <= maxnumber && std::string(got, end) == std::string(want2, static_cast<size_t>(length2)));
  std::string appended = "x";
  appendint(appended, value);
  FUZZ_CHECK(appended == "x" + std::string(want, static_cast<size_t>(length)));
  appended = "x";
  appendint2(appended, value);
  FUZZ_CHECK(appended == "x" + std::string(want2, static_cast<size_t>(length2)));
}

}  // namespace

// Every 8 bytes of the input are one number; the last are padded with zeros.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at < size || at == 0; at += 8) {
    uint8_t bytes[8] = {};
    if (at < size) std::memcpy(bytes, data + at, std::min<size_t>(size - at, 8));
    double real;
    float single;
    int64_t integer;
    std::memcpy(&real, bytes, 8);
    std::memcpy(&single, bytes, 4);
    std::memcpy(&integer, bytes, 8);
    comparereal(real);
    comparereal(static_cast<double>(single));
    compareint(integer);
  }
  return 0;
}
