// The 2D record tables through the engine: the lines they write, how
// their values are read, and the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "geom/geom.h"
#include "interchange/fieldtext.h"
#include "text/bytes.h"

namespace {

using namespace draw2d;
using fields::keyed;

struct Record {
  uint8_t bytes[recordsize] = {};
};

std::string written(fields::Table table, const char* key, const Record& r, int version = 54) {
  std::string out;
  fields::writeline(out, keyed(table, key), r.bytes, version);
  return out;
}

fields::Table s(int status) { return settingskind(status)->lines; }

TEST(WriteLine, BitPairsLevelsAndPlaceholders) {
  Record r;
  store<uint16_t>(r.bytes, 116, 0x0154);
  EXPECT_EQ(written(s(SAV5DATA), "DG", r), "DG: 0 0");
  EXPECT_EQ(written(s(SAV5DATA), "MK", r), "MK:  5  5");
  EXPECT_EQ(written(s(SAV5DATA), "BK", r), "BK: 0 0");
  store<uint16_t>(r.bytes, 120, 0x8400);
  EXPECT_EQ(written(s(SAV5DATA), "RA", r, 54), "RA: 1 1");
  EXPECT_EQ(written(s(SAV5DATA), "RA", r, 53), "RA: 0 0");

  Record levels;
  levels.bytes[4] = 0x02;   // level 1
  levels.bytes[35] = 0x04;  // level 250: bit 10 of the word at 34
  EXPECT_EQ(written(s(SAV3DATA), "AL", levels), "AL: 0");
  EXPECT_EQ(written(s(SAV3DATA), "L1", levels), "L1: 1" + std::string(49, '0'));
  EXPECT_EQ(written(s(SAV3DATA), "L3", levels), "L3: " + std::string(50, '0'));
  EXPECT_EQ(written(s(SAV3DATA), "L5", levels), "L5: " + std::string(49, '0') + "1");
}

TEST(WriteLine, NumbersAndTexts) {
  Record r;
  store<int16_t>(r.bytes, 2, 53);
  store<int32_t>(r.bytes, 14, -70000);
  std::memcpy(r.bytes + 18, "0123456789A", 11);  // no terminator in its space
  EXPECT_EQ(written(s(SAV0DATA), "VR", r), "VR: 54");
  EXPECT_EQ(written(s(SAV0DATA), "DT", r), "DT: -70000");
  EXPECT_EQ(written(s(SAV0DATA), "C1", r), "C1: 0123456789A");
  store<float>(r.bytes, 18, 0.1f);
  store<float>(r.bytes, 22, 2.5f);
  EXPECT_EQ(written(s(SAV4DATA), "LZ", r), "LZ: 0.100000001490116 2.5");
  Record p;
  defpic(p.bytes);
  EXPECT_EQ(written(pictureattributes(), "GP", p), "GP:new");
  EXPECT_EQ(written(pictureattributes(), "VD", p), "VD: 1");
}

TEST(ApplyLine, ScanRulesAndClamps) {
  Record r;
  const auto& cx = keyed(s(SAV1DATA), "CX");
  store<double>(r.bytes, 10, 5.0);
  fields::applyline(cx, " 1e8", r.bytes);
  EXPECT_EQ(load<double>(r.bytes, 2), 9999999.0);
  EXPECT_EQ(load<double>(r.bytes, 10), 5.0);  // not supplied: kept

  Record p;
  defpic(p.bytes);
  auto attr = pictureattributes();
  fields::applyline(keyed(attr, "RT"), " 7.0", p.bytes);
  EXPECT_EQ(load<double>(p.bytes, 60), 7.0 - twopi);
  fields::applyline(keyed(attr, "IN"), " -2e7 5", p.bytes);
  EXPECT_EQ(load<double>(p.bytes, 28), -9999999.0);
  EXPECT_EQ(load<double>(p.bytes, 36), 5.0);
  fields::applyline(keyed(attr, "SC"), " 4097", p.bytes);
  EXPECT_EQ(getbits(p.bytes, 78, 15, 4), 1u);
  EXPECT_EQ(classof(p.bytes), 0);
  fields::applyline(keyed(attr, "GP"), "Big Name And More", p.bytes);
  EXPECT_EQ(fields::textof(p.bytes, keyed(attr, "GP").values[0]), "big name ");
  EXPECT_EQ(p.bytes[78 - 1], 0);  // the rest of the space is zero
  EXPECT_EQ(statusof(p.bytes), PICDATA);

  Record w;
  fields::applyline(keyed(pictureclass(WORDS)->lines, "LF"), " 300", w.bytes);
  EXPECT_EQ(w.bytes[96], 44);
}

TEST(ApplyLine, SwitchesAndBitFields) {
  Record r;
  defsav3(r.bytes);
  auto t = s(SAV3DATA);
  fields::applyline(keyed(t, "LG"), " 5", r.bytes);
  EXPECT_EQ(getbits(r.bytes, 2, 12, 11), 1u);
  fields::applyline(keyed(t, "AL"), " 2", r.bytes);
  EXPECT_EQ(r.bytes[4] & 1, 1);
  fields::applyline(keyed(t, "AL"), " 0", r.bytes);
  EXPECT_EQ(r.bytes[4] & 1, 0);
  fields::applyline(keyed(t, "L2"), " 0 1 1", r.bytes);
  auto level = [&](int n) { return (r.bytes[4 + n / 8] >> (n % 8)) & 1; };
  EXPECT_EQ(level(51), 0);
  EXPECT_EQ(level(52), 1);
  EXPECT_EQ(level(53), 1);
  EXPECT_EQ(level(54), 1);
  EXPECT_EQ(level(100), 1);

  Record q;
  auto t5 = s(SAV5DATA);
  fields::applyline(keyed(t5, "MK"), " 20 3", q.bytes);
  EXPECT_EQ(getbits(q.bytes, 116, 9, 6), 4u);
  EXPECT_EQ(getbits(q.bytes, 116, 5, 2), 3u);
  fields::applyline(keyed(t5, "TL"), " 5 2", q.bytes);
  fields::applyline(keyed(t5, "TD"), " 3 1", q.bytes);
  EXPECT_EQ(getbits(q.bytes, 122, 15, 13), 3u);
  EXPECT_EQ(getbits(q.bytes, 122, 12, 10), 2u);
  EXPECT_EQ(getbits(q.bytes, 122, 9, 9), 1u);
}

TEST(FindLine, KeysAndWholeLabels) {
  auto rect = pictureclass(RECTANGLE)->lines;
  auto lineo = pictureclass(LINEO)->lines;
  EXPECT_NE(fields::findline(rect, "DL:"), nullptr);
  EXPECT_EQ(fields::findline(rect, "DL "), nullptr);
  EXPECT_NE(fields::findline(lineo, "DL "), nullptr);
  EXPECT_NE(fields::findline(s(SAV0DATA), "VRx"), nullptr);
  EXPECT_EQ(fields::findline(s(SAV0DATA), "V R"), nullptr);
  EXPECT_EQ(fields::findline(s(SAV0DATA), "V"), nullptr);
}

// Each table's index finds what a walk through that table finds.
TEST(FindLine, IndexOfEveryTable) {
  std::vector<std::pair<fields::Table, const fields::KeyIndex*>> tables = {
      {pictureattributes(), &pictureattributekeys()}};
  for (int status = SAV0DATA; status <= SYMDATA; ++status) {
    tables.emplace_back(settingskind(status)->lines, &settingskind(status)->keys);
  }
  for (int code = LINEO; code <= ANGDIM; ++code) {
    tables.emplace_back(pictureclass(code)->lines, &pictureclass(code)->keys);
  }
  for (auto [table, index] : tables) {
    EXPECT_EQ(index->table().data(), table.data());
    for (const fields::Line& line : table) {
      for (std::string third : {":", " ", ""}) {
        std::string label = std::string(line.key, 2) + third;
        EXPECT_EQ(index->find(label), fields::findline(table, label)) << label;
      }
    }
    EXPECT_EQ(index->find("QQ:"), nullptr);
  }
}

TEST(Defaults, SettingsAndPicture) {
  Record r;
  defsav2(r.bytes);
  EXPECT_EQ(load<double>(r.bytes, 46), 1.57079633);
  EXPECT_EQ(load<int16_t>(r.bytes, 74), 1);
  EXPECT_EQ(fields::textof(r.bytes, fields::text(94, 34)), "ud");
  Record f;
  defsav5(f.bytes);
  EXPECT_EQ(load<int16_t>(f.bytes, 30), 1024);
  EXPECT_EQ(getbits(f.bytes, 116, 15, 13), 4u);
  EXPECT_EQ(getbits(f.bytes, 118, 9, 2), 2u);
  Record p;
  defpic(p.bytes);
  EXPECT_EQ(load<uint16_t>(p.bytes, 0), (12 << 11) | (1 << 10));
  EXPECT_EQ(load<uint16_t>(p.bytes, 2), 0x0101);
  EXPECT_EQ(p.bytes[4], 1);
  EXPECT_EQ(p.bytes[5], 1);
  EXPECT_EQ(p.bytes[7], 1);
  EXPECT_EQ(load<uint16_t>(p.bytes, 78), 1 << 4);
}

}  // namespace
