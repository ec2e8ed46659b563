// The start of every fuzz target that has nothing of its own to set up: the
// programs' console messages go to /dev/null, where they cost the least.
#include "fuzz/fuzzkit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::quietconsole();
  return 0;
}
