// Scenes made by the project itself: canonical random scenes for the
// round-trip tests and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace model3d {

// A scene of `records` records that translates to text and back to the same
// bytes: record 0 is a HEADER of version 54, the rest mix every kind (no
// NULDATA); every field the text does not carry holds its new-record value,
// reals have at most 15 significant digits, lie within the clamp and are 0 or
// at least 1e-7 in magnitude where the small-value rule applies, texts are
// words that fit their fields, and no value text is longer than 80.
std::string generatescene(uint64_t seed, size_t records);

// The records of generatescene(seed, ...) one at a time, for scenes too
// large to hold.
class SceneGenerator {
 public:
  explicit SceneGenerator(uint64_t seed);
  void next(uint8_t* record);

 private:
  uint64_t state_;
  size_t index_ = 0;
};

}  // namespace model3d
