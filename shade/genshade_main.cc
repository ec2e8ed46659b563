// genshade <records> <file> [seed [maxcorners]]: writes a random shade file of
// exactly that many records, polygons of 1 to maxcorners (8) corners (see
// genshade.h), for benchmarks and tests.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "shade/genshade.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: genshade <records> <file> [seed [maxcorners]]\n");
    return 2;
  }
  char* end = nullptr;
  unsigned long long records = std::strtoull(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0') {
    std::fprintf(stderr, "genshade: bad record count '%s'\n", argv[1]);
    return 2;
  }
  unsigned long long seed = argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  int maxcorners = argc == 5 ? std::atoi(argv[4]) : 8;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  shade::ShadeGenerator generator(seed, records, maxcorners);
  std::string chunk;
  bool more = true;
  while (more && out) {
    chunk.clear();
    more = generator.more(chunk, 65536);
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "genshade: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
