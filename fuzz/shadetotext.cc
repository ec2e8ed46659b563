// tarvo /t /s: a shade file of any bytes to text. A text written with
// success ends with EOF and reads back to the records that were read.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result text = translate(shadetotext(), input.file, input.options);
  if (text.ok) checkshadetext(input.file, text.output);
  return 0;
}
