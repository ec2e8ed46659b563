// tarvo /t: a 2D drawing of any bytes to text. A text written with success
// ends with EOF, is made of whole lines, and reads back as a drawing of one
// record per section.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result text = translate(drawingtotext(), input.file, input.options);
  if (text.ok) {
    checkwrittentext(text.output);
    checkdrawingtext(text.output);
  }
  return 0;
}
