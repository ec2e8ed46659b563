// The engine on a small record kind of its own: every value type and
// property written and read back, and the line properties.
#include "interchange/fieldtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "text/bytes.h"

namespace {

using namespace fields;

// A 64-byte record kind that uses every type and property once.
constexpr Line table[] = {
    line("BY", {byte(0), byte(1, pad2)}),
    line("WD", {word(2), uword(4)}),
    line("LG", {long32(6)}),
    line("RL", {real(10, clamp), single(18, clamp | small)}),
    line("AN", {real(22, angle)}),
    line("BT", {bits(30, 15, 12), bit(30, 0, nonzero)}),
    line("NM", {text(32, 8, lower)}, noblank),
    line("RS", {text(40, 12, rest)}, noblank | wholelabel),
    line("LV", {levels(52, 1, 10)}),
    line("FX", {word(54, fixed54)}),
    line("LT", {text(56, 4, noterm | letters)}),
    line("SC", {word(60, secondchar)}),
    line54("NW", {word(62)}, "NW: 0"),
    fixedline("PH", "PH: fixed"),
};

struct Record {
  uint8_t bytes[64] = {};
  std::string written(const char* key, int version = 54) const {
    std::string out;
    writeline(out, keyed(table, key), bytes, version);
    return out;
  }
  void apply(const char* key, std::string_view text) { applyline(keyed(table, key), text, bytes); }
};

TEST(FieldText, EveryTypeWritesAndReadsBack) {
  Record r;
  r.apply("BY", " 300 7");
  r.apply("WD", " -2 -1");
  r.apply("LG", " -5000000000");
  r.apply("RL", " 0.1 1e-9");
  r.apply("BT", " 11 5");
  r.apply("NM", "MiXed Name");
  r.apply("RS", " two words ");
  r.apply("LV", "1 0 1 1");
  EXPECT_EQ(r.bytes[0], 300 & 0xFF);  // %hd, then the byte's low bits
  EXPECT_EQ(r.written("BY"), "BY: 44  7");
  EXPECT_EQ(r.written("WD"), "WD: -2 65535");
  EXPECT_EQ(r.written("LG"), "LG: -705032704");  // the low 32 bits of the long
  EXPECT_EQ(r.written("RL"), "RL: 0.1 0");       // a small single prints as 0
  EXPECT_EQ(load<float>(r.bytes, 18), 1e-9f);    // but is kept
  EXPECT_EQ(r.written("BT"), "BT: 11 1");
  EXPECT_EQ(r.written("NM"), "NM:mixed");       // one word, lower-cased
  EXPECT_EQ(r.written("RS"), "RS: two words ");  // the rest, blanks kept
  EXPECT_EQ(r.written("LV"), "LV: 1011000000");

  // What the writer writes reads back to the same fields (FX always
  // writes 54).
  store<int16_t>(r.bytes, 54, 54);
  Record back;
  for (const Line& l : table) {
    std::string text = r.written(l.key);
    applyline(l, std::string_view(text).substr(3), back.bytes);
  }
  for (const Line& l : table) EXPECT_TRUE(samevalues(l, r.bytes, back.bytes)) << l.key;
}

TEST(FieldText, PropertiesOfValues) {
  Record r;
  r.apply("RL", " -3e7");  // clamped; the second value, not supplied, too
  store<float>(r.bytes, 18, 5e7f);
  r.apply("RL", " -3e7");
  EXPECT_EQ(load<double>(r.bytes, 10), -9999999.0);
  EXPECT_EQ(load<float>(r.bytes, 18), 9999999.0f);

  r.apply("AN", " 7");
  EXPECT_NEAR(load<double>(r.bytes, 22), 7 - 2 * M_PI, 1e-15);
  r.apply("BT", " 1 0");
  EXPECT_EQ(r.written("BT"), "BT: 1 0");
  store<uint16_t>(r.bytes, 54, 12);
  EXPECT_EQ(r.written("FX"), "FX: 54");
  std::memcpy(r.bytes + 56, "Ab1c", 4);  // fills its space: no terminator
  EXPECT_EQ(r.written("LT"), "LT: Ab");  // the leading letters only
  r.apply("SC", "x");                    // too short: kept
  EXPECT_EQ(load<int16_t>(r.bytes, 60), 0);
  r.apply("SC", " 5");
  EXPECT_EQ(load<int16_t>(r.bytes, 60), 1);
  r.apply("SC", " 0");
  EXPECT_EQ(load<int16_t>(r.bytes, 60), 0);
  r.apply("WD", " 9 x");  // a value not supplied keeps its field
  r.apply("WD", " 8");
  EXPECT_EQ(r.written("WD"), "WD: 8 0");
}

TEST(FieldText, TextsNeverBreakTheirLine) {
  Record r;
  std::memcpy(r.bytes + 40, "a\rb\nc\x1A" "d\te", 9);
  EXPECT_EQ(r.written("RS"), "RS:a b c d\te");
  // A shorter text zeroes what an earlier, longer one left.
  r.apply("NM", "longword");
  r.apply("NM", "ab");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 32), 8), std::string("ab\0\0\0\0\0\0", 8));
}

TEST(FieldText, LinePropertiesAndLookup) {
  Record r;
  store<int16_t>(r.bytes, 62, 3);
  EXPECT_EQ(r.written("NW", 54), "NW: 3");
  EXPECT_EQ(r.written("NW", 53), "NW: 0");
  EXPECT_EQ(r.written("PH"), "PH: fixed");
  EXPECT_EQ(findline(table, "RS:"), &keyed(table, "RS"));
  EXPECT_EQ(findline(table, "RSx"), nullptr);  // a whole label must match
  EXPECT_EQ(findline(table, "BYx"), &keyed(table, "BY"));
  EXPECT_EQ(findline(table, "B"), nullptr);
  EXPECT_EQ(findline(table, "ZZ:"), nullptr);

  Record a, b;
  a.apply("RL", " 1.00000001 2");
  b.apply("RL", " 1 2");
  EXPECT_TRUE(samevalues(keyed(table, "RL"), a.bytes, b.bytes));  // within 1e-7
  b.apply("RL", " 1.000001");
  EXPECT_FALSE(samevalues(keyed(table, "RL"), a.bytes, b.bytes));
  copyvalues(keyed(table, "RL"), b.bytes, a.bytes);
  EXPECT_EQ(load<double>(b.bytes, 10), load<double>(a.bytes, 10));
}

TEST(FieldText, SameValuesAgreesWithSamevaluesOnEveryLine) {
  // Pairs of records that differ in one random bit, or in one value of one
  // line, or in nothing: the table's comparison and samevalues must agree
  // on every line, bits outside a line's fields never counting for it.
  // Reals include NaN, which equals nothing, and -0, which equals 0.
  SameValues same(table, sizeof Record::bytes);
  std::mt19937 random(3);
  auto check = [&](const Record& a, const Record& b) {
    for (size_t i = 0; i < std::size(table); ++i) {
      ASSERT_EQ(same(i, a.bytes, b.bytes), samevalues(table[i], a.bytes, b.bytes)) << table[i].key;
    }
  };
  int differing = 0;
  for (int round = 0; round < 20000; ++round) {
    Record a;
    for (uint8_t& byte : a.bytes) byte = static_cast<uint8_t>(random());
    if (round % 3 == 0) store<double>(a.bytes, 10, round % 2 ? std::nan("") : 0.0);
    Record b = a;
    if (round % 2 == 0) {
      b.bytes[random() % 64] ^= static_cast<uint8_t>(1u << (random() % 8));
    } else if (round % 3 == 0) {
      store<double>(b.bytes, 10, -0.0);
    }
    check(a, b);
    check(b, a);
    for (size_t i = 0; i < std::size(table); ++i) differing += samevalues(table[i], a.bytes, b.bytes) ? 0 : 1;
  }
  // The pairs are not all alike: some lines differ, most do not.
  EXPECT_GT(differing, 5000);
  EXPECT_LT(differing, 20000 * static_cast<int>(std::size(table)) / 2);
}

}  // namespace
