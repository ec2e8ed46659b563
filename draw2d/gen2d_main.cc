// gen2d RECORDS FILE [SEED] [realistic]: writes a canonical random 2D
// drawing, or one with everyday values.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"

// Records are written as they are made, so memory use does not grow with RECORDS. Exit status 2
// means missing arguments, 1 a file that could not be opened or closed.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen2d RECORDS FILE [SEED] [realistic]\n");
    return 2;
  }
  size_t records = std::strtoull(argv[1], nullptr, 10);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // Recognised only as the fourth argument, so a seed must be given before it.
  bool realistic = argc > 4 && std::string(argv[4]) == "realistic";
  draw2d::DrawingGenerator generator(seed, realistic);
  uint8_t record[draw2d::recordsize];
  for (size_t i = 0; i < records; ++i) {
    generator.next(record);
    std::fwrite(record, 1, sizeof record, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
