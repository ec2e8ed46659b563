// tarvo /t /3: a 3D scene of any bytes to text. A text written with success
// ends with EOF, is made of whole lines, and reads back as a scene of one
// record per section.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result text = translate(scenetotext(), input.file, input.options);
  if (text.ok) {
    checkwrittentext(text.output);
    Result scene = translate(texttoscene(), text.output);
    FUZZ_CHECK(scene.ok);
    FUZZ_CHECK(scene.output.size() == sections(text.output) * 32);
  }
  return 0;
}
