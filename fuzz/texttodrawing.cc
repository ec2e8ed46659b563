// tarvo /d: any bytes as an interchange text to a 2D drawing. The drawing
// is whole records; written with success, it translates to text and back to
// as many records.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result drawing = translate(texttodrawing(), input.file, input.options);
  FUZZ_CHECK(drawing.output.size() % 128 == 0);
  if (drawing.ok && !drawing.output.empty()) checkdrawingfromtext(drawing.output, input.options);
  return 0;
}
