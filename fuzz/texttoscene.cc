// tarvo /d /3: any bytes as an interchange text to a 3D scene. The scene is
// whole records; written with success, it translates to text (going on after
// a bad first record) and back, to a scene that keeps record 0 and every
// record of a known kind and drops the NULDATA records after it.
#include "fuzz/fuzzkit.h"
#include "fuzz/properties.h"
#include "model3d/layout3d.h"

using namespace fuzzkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = splitinput(data, size);
  Result scene = translate(texttoscene(), input.file, input.options);
  FUZZ_CHECK(scene.output.size() % model3d::recordsize == 0);
  if (!scene.ok || scene.output.empty()) return 0;

  size_t kept = 1;
  for (size_t at = model3d::recordsize; at < scene.output.size(); at += model3d::recordsize) {
    auto record = reinterpret_cast<const uint8_t*>(scene.output.data() + at);
    if (model3d::kindof(model3d::statusof(record)) != nullptr) ++kept;
  }
  interchange::Options going = input.options;
  going.overrideBadFirst = true;
  Result text = translate(scenetotext(), scene.output, going);
  FUZZ_CHECK(text.ok);
  checkwrittentext(text.output);
  Result again = translate(texttoscene(), text.output, going);
  FUZZ_CHECK(again.ok);
  FUZZ_CHECK(again.output.size() == kept * model3d::recordsize);
  return 0;
}
