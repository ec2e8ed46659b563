// tarvo /x: a shade file of any bytes to a 2D drawing. A drawing written
// with success is seven settings records and one line object per edge, its
// record 0 counts them, and it translates to text and back to as many
// records.
#include <cstring>

#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

namespace {

uint16_t word(const std::string& bytes, size_t at) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result drawing = translate(shadetodrawing(), input.file, input.options);
  if (!drawing.ok) return 0;
  const std::string& d = drawing.output;
  FUZZ_CHECK(d.size() >= 7 * 128);
  FUZZ_CHECK(word(d, 0) == 1 << 11);  // SAV0DATA
  FUZZ_CHECK(word(d, 2) == 54);       // VR
  uint16_t lines = word(d, 6);        // TT, second
  FUZZ_CHECK(word(d, 4) == 7 && word(d, 8) == 0 && word(d, 10) == 0 && word(d, 12) == 100);
  // TT keeps the low 16 bits of the count of line objects.
  FUZZ_CHECK(d.size() % 128 == 0 && (d.size() / 128 - 7) % 65536 == lines);
  FUZZ_CHECK(lines == walkshade(input.file).edges);

  interchange::Options strict = input.options;
  strict.overrideBadFirst = false;
  Result text = translate(drawingtotext(), d, strict);
  FUZZ_CHECK(text.ok);
  checkwrittentext(text.output);
  FUZZ_CHECK(checkdrawingtext(text.output).size() == d.size());
  return 0;
}
