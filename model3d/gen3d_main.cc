// gen3d RECORDS FILE [SEED]: writes a canonical random scene.
#include <cstdio>
#include <cstdlib>

#include "model3d/gen3d.h"
#include "model3d/layout3d.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen3d RECORDS FILE [SEED]\n");
    return 2;
  }
  // Text without digits counts as 0 records here, which leaves an empty file.
  size_t records = std::strtoull(argv[1], nullptr, 10);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  model3d::SceneGenerator generator(seed);
  uint8_t record[model3d::recordsize];
  bool written = true;
  for (size_t i = 0; i < records && written; ++i) {
    generator.next(record);
    // A short write ends the loop, so no later record lands after a gap.
    written = std::fwrite(record, 1, sizeof record, out) == sizeof record;
  }
  // Closing flushes what is still buffered, so a full disk may show only here; it comes first in
  // the test so that the file is closed even after a failed write.
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
