// The record-by-record conversion from the 5.0 to the 5.4 settings layout.
// Expected records are built here from the byte offsets of the two layouts,
// not from the record tables the conversion uses, so a wrong table shows.
#include "upgrade/convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "text/bytes.h"

namespace {

using upgrade::convertrecord;
using Record = std::array<uint8_t, 128>;

// A record of kind `status` whose other bytes (the rest of word 0 included)
// are random, so that a byte the conversion wrongly keeps or drops shows.
Record noisy(int status, unsigned seed) {
  std::mt19937 random(seed);
  Record r;
  for (auto& b : r) b = static_cast<uint8_t>(random());
  r[1] = static_cast<uint8_t>((r[1] & 0x07) | (status << 3));
  return r;
}

// A record of kind `status` that is zero but for its status bits.
Record empty(int status) {
  Record r{};
  r[1] = static_cast<uint8_t>(status << 3);
  return r;
}

Record converted(const Record& from) {
  Record to;
  to.fill(0xAA);  // the conversion must write every byte
  convertrecord(from.data(), to.data());
  return to;
}

void copy(Record& to, const Record& from, size_t first, size_t last) {
  std::memcpy(to.data() + first, from.data() + first, last - first + 1);
}

std::string hex(const Record& r) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < r.size(); ++i) {
    if (i % 16 == 0) out += "\n" + std::to_string(i) + ":";
    out += ' ';
    out += digits[r[i] >> 4];
    out += digits[r[i] & 15];
  }
  return out;
}

#define EXPECT_RECORD(got, want) EXPECT_EQ(hex(got), hex(want))

TEST(Convert, OtherKindsAreCopiedWhole) {
  // SAV1DATA, NULDATA, the kinds after SAV6DATA and the undefined ones.
  for (int status : {2, 0, 8, 9, 10, 11, 12, 13, 31}) {
    Record from = noisy(status, 100u + static_cast<unsigned>(status));
    EXPECT_RECORD(converted(from), from) << "status " << status;
  }
}

TEST(Convert, Sav0GetsVersion54AndEmptyTexts) {
  Record from = noisy(1, 1);
  store<int16_t>(from.data(), 2, 50);
  std::memcpy(from.data() + 18, "ABCDEFGHIJ", 11);
  std::memcpy(from.data() + 29, "0123456789X", 11);  // no terminator
  Record want = empty(1);
  store<int16_t>(want.data(), 2, 54);
  copy(want, from, 4, 17);  // TT, DT
  EXPECT_RECORD(converted(from), want);
}

TEST(Convert, Sav2KeepsBytes2To85AndEmptiesTheNames) {
  Record from = noisy(3, 3);
  Record want = empty(3);
  copy(want, from, 2, 85);
  EXPECT_RECORD(converted(from), want);
}

TEST(Convert, Sav3KeepsSwitchesAndLevelsAndGets54Values) {
  struct {
    uint16_t from, to;
  } const switches[] = {{0xFFFF, 0xFFFE}, {0x0000, 0x0002}, {0x1235, 0x1236}, {0x8001, 0x8002}};
  for (auto [old, now] : switches) {
    Record from = noisy(4, old);
    store<uint16_t>(from.data(), 2, old);
    Record want = empty(4);
    store<uint16_t>(want.data(), 2, now);
    copy(want, from, 4, 35);
    store<double>(want.data(), 36, 1.0);
    store<int16_t>(want.data(), 44, 1);
    store<uint16_t>(want.data(), 46, 0x1F00);
    store<double>(want.data(), 48, 0.15625);
    store<double>(want.data(), 56, 0.1396263402);
    store<double>(want.data(), 64, 1.0);
    store<double>(want.data(), 72, 0.015625);
    store<double>(want.data(), 80, 0.625);
    store<double>(want.data(), 88, 0.125);
    store<double>(want.data(), 96, 0.0625);
    store<double>(want.data(), 104, 0.0625);
    store<double>(want.data(), 112, 0.25);
    store<double>(want.data(), 120, 0.15625);
    EXPECT_RECORD(converted(from), want) << std::hex << "switch word 0x" << old;
  }
}

TEST(Convert, Sav4CopiesFieldsAndGpUpToItsTerminator) {
  Record from = noisy(5, 5);
  std::memcpy(from.data() + 58, "Layer\0old tail", 14);
  Record want = empty(5);
  copy(want, from, 2, 57);
  std::memcpy(want.data() + 58, "Layer", 6);
  EXPECT_RECORD(converted(from), want);

  // A GP that fills its space has no terminator: all 70 bytes are its text.
  Record full = noisy(5, 6);
  std::memset(full.data() + 58, 'g', 70);
  Record want1 = empty(5);
  copy(want1, full, 2, 127);
  EXPECT_RECORD(converted(full), want1);

  // An empty GP leaves its whole space zero.
  Record none = noisy(5, 7);
  none[58] = 0;
  Record want2 = empty(5);
  copy(want2, none, 2, 57);
  EXPECT_RECORD(converted(none), want2);
}

// Builds a SAV5DATA record with the three switch words given.
Record sav5(uint16_t w118, uint16_t w120, uint16_t w122, unsigned seed) {
  Record r = noisy(6, seed);
  store<uint16_t>(r.data(), 118, w118);
  store<uint16_t>(r.data(), 120, w120);
  store<uint16_t>(r.data(), 122, w122);
  return r;
}

TEST(Convert, Sav5MovesTheSwitchPairs) {
  struct {
    uint16_t old118, old120, new118, new120, new122;
  } const cases[] = {
      {0x0000, 0xF000, 0x0000, 0x7800, 0x0000},  // OS and TP all on
      {0x0000, 0x0FF0, 0x0000, 0x03FC, 0x0000},  // MD and DR all on
      {0x0000, 0x000F, 0x0000, 0x0000, 0x0000},  // bits that 5.4 drops
      {0x0C00, 0x0000, 0x0000, 0x0000, 0x2400},  // the two TL flags
      {0x0800, 0x0000, 0x0000, 0x0000, 0x2000},
      {0x0400, 0x0000, 0x0000, 0x0000, 0x0400},
      {0xF3FF, 0xFFFF, 0xF3FF, 0x7BFC, 0x0000},  // LK, CN and MT stay
      {0xFFFF, 0x8421, 0xF3FF, 0x4108, 0x2400},
  };
  unsigned seed = 60;
  for (const auto& c : cases) {
    Record from = sav5(c.old118, c.old120, 0xFFFF, seed++);
    Record want = empty(6);
    copy(want, from, 2, 117);  // H1 to AU, and the word at 116 whole
    store<uint16_t>(want.data(), 118, c.new118);
    store<uint16_t>(want.data(), 120, c.new120);
    store<uint16_t>(want.data(), 122, c.new122);
    EXPECT_RECORD(converted(from), want) << std::hex << "118 0x" << c.old118 << ", 120 0x" << c.old120;
  }
}

TEST(Convert, Sav6KeepsItsNumbersAndGetsDescriptionDot) {
  Record from = noisy(7, 7);
  Record want = empty(7);
  copy(want, from, 2, 61);
  want[62] = '.';
  EXPECT_RECORD(converted(from), want);
}

// Reals are copied bit for bit, NaNs of any payload and negative zero too.
TEST(Convert, RealsKeepTheirBits) {
  const uint64_t patterns[] = {0x7FF0000000000001ull, 0xFFF8000000000123ull, 0x8000000000000000ull,
                               0x7FF0000000000000ull, 0x0000000000000001ull};
  for (uint64_t bits : patterns) {
    Record s4 = noisy(5, 8);
    s4[58] = 0;
    store<uint64_t>(s4.data(), 26, bits);
    store<uint32_t>(s4.data(), 18, static_cast<uint32_t>(bits >> 32) | 1);  // a float NaN as well
    Record s5 = noisy(6, 9);
    store<uint64_t>(s5.data(), 104, bits);
    Record s6 = noisy(7, 10);
    store<uint64_t>(s6.data(), 6, bits);
    EXPECT_EQ(load<uint64_t>(converted(s4).data(), 26), bits);
    EXPECT_EQ(load<uint32_t>(converted(s4).data(), 18), load<uint32_t>(s4.data(), 18));
    EXPECT_EQ(load<uint64_t>(converted(s5).data(), 104), bits);
    EXPECT_EQ(load<uint64_t>(converted(s6).data(), 6), bits);
  }
}

// The seven records are converted each by its own kind, in any order.
TEST(Convert, BlockConvertsEachRecordByItsKind) {
  const int kinds[upgrade::headrecords] = {7, 1, 2, 12, 4, 6, 31};
  std::array<uint8_t, upgrade::headsize> from{}, to{};
  to.fill(0x55);
  for (size_t i = 0; i < upgrade::headrecords; ++i) {
    Record r = noisy(kinds[i], 200u + static_cast<unsigned>(i));
    std::memcpy(from.data() + i * 128, r.data(), 128);
  }
  upgrade::convertrecords(from, to);
  for (size_t i = 0; i < upgrade::headrecords; ++i) {
    Record r, got;
    std::memcpy(r.data(), from.data() + i * 128, 128);
    std::memcpy(got.data(), to.data() + i * 128, 128);
    EXPECT_RECORD(got, converted(r)) << "record " << i;
  }
}

// Random blocks: every record keeps its kind, and a record of a kind that is
// not converted comes out unchanged.
TEST(Convert, RandomBlocks) {
  std::mt19937 random(42);
  for (int round = 0; round < 2000; ++round) {
    std::array<uint8_t, upgrade::headsize> from, to;
    for (auto& b : from) b = static_cast<uint8_t>(random());
    upgrade::convertrecords(from, to);
    for (size_t at = 0; at < upgrade::headsize; at += 128) {
      int status = from[at + 1] >> 3;
      ASSERT_EQ(to[at + 1] >> 3, status);
      bool converts = status == 1 || (status >= 3 && status <= 7);
      if (!converts) {
        ASSERT_EQ(std::memcmp(from.data() + at, to.data() + at, 128), 0) << "status " << status;
      } else {
        ASSERT_EQ(to[at + 0], 0);
        ASSERT_EQ(to[at + 1] & 0x07, 0);
      }
    }
  }
}

}  // namespace
