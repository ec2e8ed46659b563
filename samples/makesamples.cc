// makesamples DIR: writes the bundled samples, a small drawing (every kind of
// settings record and one object of every class), a scene (one record of
// every kind) and a shade file (a few coloured polygons), into DIR; and the
// drawing once more with the version of the earlier layout, 50, in its first
// record, for upgrade to convert.
#include <cstdint>
#include <cstdio>
#include <string>

#include "draw2d/gen2d.h"
#include "text/bytes.h"
#include "model3d/sample3d.h"
#include "shade/sampleshade.h"

namespace {

bool save(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

std::string olddrawing() {
  std::string bytes = draw2d::sampledrawing();
  store<int16_t>(reinterpret_cast<uint8_t*>(bytes.data()), 2, 50);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  bool done = save(dir + "sample.2d", draw2d::sampledrawing()) && save(dir + "sample.3d", model3d::samplescene()) &&
              save(dir + "sample.shd", shade::sampleshade()) && save(dir + "old.2d", olddrawing());
  return done ? 0 : 1;
}
