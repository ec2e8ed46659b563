// Drawings made by the project itself: canonical random drawings for tests
// and benchmarks, and the small sample drawing.
#pragma once

#include <cstdint>
#include <string>

namespace draw2d {

// A drawing of `records` records whose values are canonical: within the
// clamps, angles in one turn, reals of at most 15 significant digits, texts
// lower-case, version 54. Record 0 is SAV0DATA; the rest mix every settings
// kind, NULDATA and picture objects of every class (mostly pictures).
std::string generatedrawing(uint64_t seed, size_t records);

// One canonical record of `status` (and `code` for PICDATA).
void generaterecord(uint64_t& state, uint8_t* record, int status, int code);

// Record `index` of the drawing that generatedrawing(seed, ...) makes, one at
// a time, for drawings too large to hold.
// With `realistic` the values are those of an everyday drawing instead of
// random ones: coordinates of a few decimals, small pens and levels, most
// attributes at their defaults (the benchmark's input).
class DrawingGenerator {
 public:
  explicit DrawingGenerator(uint64_t seed, bool realistic = false) : state_(seed), realistic_(realistic) {}
  void next(uint8_t* record);

 private:
  uint64_t state_;
  bool realistic_;
  size_t index_ = 0;
};

// Whether two records agree in every field their kind and class define.
bool samefields(const uint8_t* a, const uint8_t* b);

// The bundled sample: every settings kind and one object of every class.
std::string sampledrawing();

}  // namespace draw2d
