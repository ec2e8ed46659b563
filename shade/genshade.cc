/*
 * Makes random shade records one at a time through a small state machine in more(), which picks
 * the next kind from two counters: made_, the records written so far, and pending_, the points the
 * current polygon still owes. Both live in the generator and the random numbers are drawn in file
 * order, so the size of the pieces asked for does not change the bytes. Field offsets come from
 * the lines table in shadelayout.h, the one the translations read with.
 */
#include "shade/genshade.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "text/bytes.h"
#include "shade/shadelayout.h"

namespace shade {

namespace {

void append(std::string& out, const uint8_t (&record)[recordsize]) {
  out.append(reinterpret_cast<const char*>(record), recordsize);
}

void putword(uint8_t* record, Record kind, int i, int16_t value) {
  store<int16_t>(record, lines[kind].values[i].offset, value);
}

void putsingle(uint8_t* record, Record kind, int i, float value) {
  store<float>(record, lines[kind].values[i].offset, value);
}

}  // namespace

// The corner limit stays in 1 .. 32767: polygon() stores the count as an int16_t, and a limit of 0
// would make the modulus in more() zero.
ShadeGenerator::ShadeGenerator(uint64_t seed, uint64_t records, int maxcorners)
    : random_(seed),
      records_(records == 3 ? 4 : std::max<uint64_t>(records, 2)),
      maxcorners_(std::clamp(maxcorners, 1, 32767)) {}

float ShadeGenerator::real() {
  switch (random_() % 8) {
    case 0: {
      // Any finite single, subnormals and both zeros included.
      float x;
      // An exponent of all ones means infinity or NaN; such patterns are drawn again.
      do x = std::bit_cast<float>(static_cast<uint32_t>(random_())); while (!std::isfinite(x));
      return x;
    }
    case 1: return static_cast<float>(static_cast<int64_t>(random_() % 2001) - 1000);
    default: return coordinate();
  }
}

float ShadeGenerator::coordinate() {
  // An ordinary coordinate in -1000 .. 1000 with a fraction.
  return static_cast<float>(static_cast<double>(random_() % 2000001) / 1000.0 - 1000.0);
}

int16_t ShadeGenerator::colour() {
  if (random_() % 16 == 0) return static_cast<int16_t>(random_());
  return static_cast<int16_t>(random_() % 64);
}

void ShadeGenerator::header(std::string& out) {
  uint8_t record[recordsize];
  bool any = random_() % 8 == 0;
  putword(record, headerrecord, 0, static_cast<int16_t>(any ? random_() : random_() % 2000));
  putword(record, headerrecord, 1, static_cast<int16_t>(any ? random_() : random_() % 2000));
  putsingle(record, headerrecord, 2, real());
  append(out, record);
}

void ShadeGenerator::polygon(std::string& out, int16_t corners) {
  uint8_t record[recordsize];
  putword(record, polygonrecord, 0, corners);
  putword(record, polygonrecord, 1, colour());
  putsingle(record, polygonrecord, 2, real());
  append(out, record);
  pending_ = corners;
}

// The remainder is 0 .. 32768, so the negated count reaches down to -32768, the lowest int16_t,
// and is never positive.
void ShadeGenerator::end(std::string& out) {
  uint8_t record[recordsize];
  // Normally 0; any count of 0 or less ends the file.
  int16_t count = random_() % 4 == 0 ? static_cast<int16_t>(-static_cast<int>(random_() % 32769)) : 0;
  putword(record, polygonrecord, 0, count);
  putword(record, polygonrecord, 1, colour());
  putsingle(record, polygonrecord, 2, real());
  append(out, record);
}

bool ShadeGenerator::more(std::string& out, size_t count) {
  for (size_t i = 0; i < count && made_ < records_; ++i, ++made_) {
    if (made_ == 0) {
      header(out);
    } else if (pending_ > 0) {
      uint8_t record[recordsize];
      putsingle(record, pointrecord, 0, real());
      putsingle(record, pointrecord, 1, real());
      append(out, record);
      --pending_;
    } else if (made_ + 1 == records_) {
      end(out);
    } else {
      // Records left before the end record; a polygon takes at least two,
      // so never leave exactly one (with at most one corner allowed, the
      // last polygon then gets two).
      uint64_t left = records_ - 1 - made_;
      uint64_t corners = 1 + random_() % static_cast<uint64_t>(maxcorners_);
      // left is at least 2 here, so left - 1 is at least 1; the record held back is the polygon
      // record itself.
      corners = std::min(corners, left - 1);
      // With left 5 and 3 corners one record would remain, so 2 corners are used and 2 records
      // remain. With left 3 and 1 corner the count grows to 2 and the polygon takes all 3.
      if (left - (corners + 1) == 1) corners = corners > 1 ? corners - 1 : corners + 1;
      polygon(out, static_cast<int16_t>(corners));
    }
  }
  return made_ < records_;
}

std::string generateshade(uint64_t seed, size_t records, int maxcorners) {
  std::string out;
  ShadeGenerator generator(seed, records, maxcorners);
  out.reserve(std::max<size_t>(records, 2) * recordsize);
  while (generator.more(out, 4096)) {
  }
  return out;
}

}  // namespace shade
