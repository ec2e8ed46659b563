// The prepared line writer on a small record kind of its own: each integer
// type where its word must start before it (at the record's end) and at odd
// offsets, the values that change a line's length, and the lines it must
// leave to putline, against the text printf gives for the same fields.
#include "interchange/linewriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace fields;

constexpr size_t size = 16;

constexpr Line table[] = {
    line("BF", {byte(0)}),
    line("BL", {byte(15)}),
    line("WS", {word(14)}),
    line("UW", {uword(1)}),
    line("LG", {long32(12)}),
    line("BH", {bits(6, 15, 12)}),
    line("B0", {bit(6, 0)}),
    line("NB", {byte(3)}, noblank),
    line("P2", {byte(4, pad2)}),
    line("F5", {word(8, fixed54)}),
    line54("NW", {word(10)}, "NW: 0"),
    line("TW", {word(8), word(10)}),
    line("RL", {real(8)}),
    line("SR", {single(12, small), real(0), single(3)}),
    line("RN", {real(8)}, noblank),
    line("RF", {real(8, fixed54)}),
};

std::string format(const char* pattern, long a, long b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

std::string reals(const char* head, std::initializer_list<double> values) {
  std::string text = head;
  const char* blank = "";
  for (double value : values) {
    char number[64];
    std::snprintf(number, sizeof number, "%.15g", value);
    text += blank;
    text += number;
    blank = " ";
  }
  return text;
}

double f32(const uint8_t* r, size_t at) {
  float value;
  std::memcpy(&value, r + at, sizeof value);
  return value;
}
double f64(const uint8_t* r, size_t at) {
  double value;
  std::memcpy(&value, r + at, sizeof value);
  return value;
}

long u16(const uint8_t* r, size_t at) { return r[at] | r[at + 1] << 8; }
long s16(const uint8_t* r, size_t at) { return static_cast<int16_t>(u16(r, at)); }

struct Case {
  const char* key;
  std::string (*expected)(const uint8_t* r, int version);
};

const Case cases[] = {
    {"BF", [](const uint8_t* r, int) { return format("BF: %ld", r[0]); }},
    {"BL", [](const uint8_t* r, int) { return format("BL: %ld", r[15]); }},
    {"WS", [](const uint8_t* r, int) { return format("WS: %ld", s16(r, 14)); }},
    {"UW", [](const uint8_t* r, int) { return format("UW: %ld", u16(r, 1)); }},
    {"LG", [](const uint8_t* r, int) {
       return format("LG: %ld", static_cast<int32_t>(static_cast<uint32_t>(u16(r, 12)) |
                                                    static_cast<uint32_t>(u16(r, 14)) << 16));
     }},
    {"BH", [](const uint8_t* r, int) { return format("BH: %ld", r[7] >> 4); }},
    {"B0", [](const uint8_t* r, int) { return format("B0: %ld", r[6] & 1); }},
    {"NB", [](const uint8_t* r, int) { return format("NB:%ld", r[3]); }},
    {"P2", [](const uint8_t* r, int) { return format("P2: %2ld", r[4]); }},
    {"F5", [](const uint8_t*, int) { return std::string("F5: 54"); }},
    {"NW", [](const uint8_t* r, int version) {
       return version == 54 ? format("NW: %ld", s16(r, 10)) : std::string("NW: 0");
     }},
    {"TW", [](const uint8_t* r, int) { return format("TW: %ld %ld", s16(r, 8), s16(r, 10)); }},
    {"RL", [](const uint8_t* r, int) { return reals("RL: ", {f64(r, 8)}); }},
    {"SR", [](const uint8_t* r, int) {
       double first = std::fabs(f32(r, 12)) < 1e-7 ? 0 : f32(r, 12);  // small: below 1e-7 is 0
       return reals("SR: ", {first, f64(r, 0), f32(r, 3)});
     }},
    {"RN", [](const uint8_t* r, int) { return reals("RN:", {f64(r, 8)}); }},
    {"RF", [](const uint8_t*, int) { return std::string("RF: 54"); }},
};

TEST(LineWriter, EveryLineAsPrintfGivesIt) {
  static_assert(std::size(cases) == std::size(table));
  const LineWriter writer(table, size);
  ASSERT_EQ(writer.size(), std::size(table));
  // Records of extremes (each type's smallest and largest), of every field
  // at 9 and at 10 (one digit more), ascending bytes and random ones (reals
  // of every form among them). Each
  // is its own allocation of exactly `size` bytes, so that a word read past
  // the record's end is caught by the sanitizers.
  std::vector<std::vector<uint8_t>> records = {
      std::vector<uint8_t>(size, 0x00), std::vector<uint8_t>(size, 0xFF), std::vector<uint8_t>(size, 0x80),
      std::vector<uint8_t>(size, 0x7F), std::vector<uint8_t>(size, 0x09), std::vector<uint8_t>(size, 0x0A),
  };
  std::vector<uint8_t> ascending(size);
  for (size_t i = 0; i < size; ++i) ascending[i] = static_cast<uint8_t>(i * 17 + 3);
  records.push_back(ascending);
  // A word of 9, then one of 10, at every offset: the single-digit store
  // and the longer form side by side with every neighbour.
  for (uint8_t value : {9, 10, 99, 100}) {
    for (size_t at = 0; at + 1 < size; ++at) {
      std::vector<uint8_t> r(size, 0);
      r[at] = value;
      records.push_back(r);
    }
  }
  std::mt19937 random(7);
  for (int n = 0; n < 200; ++n) {
    std::vector<uint8_t> r(size);
    for (uint8_t& byte : r) byte = static_cast<uint8_t>(random());
    records.push_back(r);
  }
  for (const std::vector<uint8_t>& r : records) {
    for (int version : {53, 54}) {
      for (size_t i = 0; i < std::size(table); ++i) {
        // Filled first, so that bytes the writer left undefined past the
        // end cannot pass for the text.
        char out[maxline];
        std::memset(out, '#', sizeof out);
        std::string got(out, writer.put(out, i, r.data(), version));
        ASSERT_EQ(got, cases[i].expected(r.data(), version)) << cases[i].key << " version " << version;
      }
    }
  }
}

}  // namespace
