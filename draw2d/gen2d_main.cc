// gen2d RECORDS FILE [SEED]: writes a canonical random 2D drawing.
#include <cstdio>
#include <cstdlib>

#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen2d RECORDS FILE [SEED]\n");
    return 2;
  }
  size_t records = std::strtoull(argv[1], nullptr, 10);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  draw2d::DrawingGenerator generator(seed);
  uint8_t record[draw2d::recordsize];
  for (size_t i = 0; i < records; ++i) {
    generator.next(record);
    std::fwrite(record, 1, sizeof record, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
