// Random well-formed shade files for tests and benchmarks: a header, polygons
// of 1 to `maxcorners` corners with finite reals (ordinary coordinates mixed
// with arbitrary finite bit patterns: subnormals, negative zero, the largest
// and smallest magnitudes), and an end record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace shade {

class ShadeGenerator {
 public:
  // A file of exactly `records` records, the same for the same seed. The
  // header and the end record make at least 2, and 3 cannot be filled (a
  // polygon takes two records): it makes 4.
  ShadeGenerator(uint64_t seed, uint64_t records, int maxcorners = 8);

  // Appends up to `count` further records to `out`; false once the end
  // record has been made.
  bool more(std::string& out, size_t count);

 private:
  void header(std::string& out);
  void polygon(std::string& out, int16_t corners);
  void end(std::string& out);
  float real();
  float coordinate();
  int16_t colour();

  std::mt19937_64 random_;
  uint64_t records_;
  uint64_t made_ = 0;
  int maxcorners_;
  int16_t pending_ = 0;  // point records still due for the current polygon
};

std::string generateshade(uint64_t seed, size_t records, int maxcorners = 8);

}  // namespace shade
