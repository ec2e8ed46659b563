// tarvo /s: any bytes as an interchange text to a shade file. The shade file
// is whole records; written with success, it translates to text and back.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result shade = translate(texttoshade(), input.file, input.options);
  FUZZ_CHECK(shade.output.size() % 8 == 0);
  if (!shade.ok) return 0;
  Result text = translate(shadetotext(), shade.output);
  FUZZ_CHECK(text.ok);
  checkshadetext(shade.output, text.output);
  return 0;
}
