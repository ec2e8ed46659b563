// The reading API: records and their typed fields as the bytes hold them,
// the same records from a text as from its binary file, damage as data, the
// round trip's differences, and the C API over it.
#include "tarvo/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include "draw2d/gen2d.h"
#include "model3d/gen3d.h"
#include "model3d/sample3d.h"
#include "shade/genshade.h"
#include "shade/sampleshade.h"
#include "tarvo/roundtrip.h"
#include "tarvo/tarvo.h"
#include "tarvo/tarvo_c.h"
#include "testkit/harness.h"

namespace {

// Sink for translations whose output beyond the result string no test looks at; translate must be
// given one, so this one drops what it gets.
class Ignore final : public tarvo::Sink {
 public:
  void write(std::string_view) override {}
};

// Walks a whole input and returns its records as copies. With the default kind the Reader also has
// to recognise the input by its first bytes, so callers that spoil those bytes must name the kind
// themselves.
std::vector<tarvo::Record> readall(std::string_view bytes, tarvo::InputKind kind = tarvo::InputKind::guess,
                                   std::vector<tarvo::Damage>* filedamage = nullptr) {
  tarvo::Reader reader;
  // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
  // cannot stand in a function that returns one.
  EXPECT_TRUE(reader.openbytes(bytes, kind)) << reader.error();
  // Each record is copied out, as the one that next() points to is valid only until the following
  // call.
  std::vector<tarvo::Record> all;
  while (const tarvo::Record* r = reader.next()) all.push_back(*r);
  // next() returns null both at the end and on a failed read; an empty error() tells that the walk
  // really reached the end.
  EXPECT_EQ(reader.error(), "");
  // Taken only after the loop: the file's own damage is complete once next() has returned null.
  if (filedamage != nullptr) *filedamage = reader.filedamage();
  return all;
}

// Runs a translation in the direction that `mode` names and returns its output. Despite its name
// it also serves to turn a text back into its binary file.
std::string totext(tarvo::Mode mode, const std::string& bytes) {
  std::string text;
  Ignore ignore;
  EXPECT_TRUE(tarvo::translate(mode, bytes, text, {}, ignore));
  return text;
}

// Reads a T from any byte offset. The copy is needed because fields need not be aligned: the first
// real of IN lies at byte 28 of its record, no multiple of 8. The offset is not checked, so offset
// + sizeof(T) must stay within `bytes`.
template <typename T>
T at(const std::string& bytes, int offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Every value of every record of generated files against the record's own
// bytes at the value's place: reals bit for bit, integers and texts as
// stored.
TEST(Records, ValuesAreTheBytesOfTheirFields) {
  for (const std::string& file : {draw2d::generatedrawing(3, 400), model3d::generatescene(3, 400),
                                  shade::generateshade(3, 200)}) {
    int fields = 0;
    for (const tarvo::Record& r : readall(file)) {
      for (const tarvo::Field& f : r.fields) {
        ++fields;
        if (f.type == tarvo::ValueType::real) {
          // Compared as bytes, not with ==, which would fail on a NaN equal to the stored one and
          // would let -0.0 pass for 0.0.
          EXPECT_EQ(std::memcmp(&f.real, r.bytes.data() + f.offset, 8), 0) << r.number << " " << f.key;
        } else if (f.type == tarvo::ValueType::single) {
          float stored = at<float>(r.bytes, f.offset);
          // Widening a float to double is exact, so narrowing it again must give the stored value.
          EXPECT_EQ(static_cast<float>(f.real), stored) << r.number << " " << f.key;
          EXPECT_EQ(f.size, 4);
        } else if (f.type == tarvo::ValueType::text) {
          // The field spans its full width in the record, while its text stops at the first zero
          // byte. With no zero byte, find gives npos and substr keeps the whole width. The
          // comparison holds only for texts that the conversion to UTF-8 leaves as they are; other
          // characters are tried in LevelSetsAndDosTexts.
          std::string stored(r.bytes.data() + f.offset, static_cast<size_t>(f.size));
          EXPECT_EQ(f.text, stored.substr(0, stored.find('\0'))) << r.number << " " << f.key;
        } else if (f.type == tarvo::ValueType::integer && f.size == 4) {
          // Only integers of four bytes are compared here; bytes, words, flags and level sets pass
          // through the loop counted but unchecked.
          EXPECT_EQ(f.integer, at<int32_t>(r.bytes, f.offset)) << r.number << " " << f.key;
        }
      }
    }
    // Without this the test would pass on a walk that yields no records or no fields, since the
    // checks above would then never run.
    EXPECT_GT(fields, 400);
  }
}

TEST(Records, SampleDrawingByKey) {
  std::vector<tarvo::Record> all = readall(draw2d::sampledrawing());
  // A fatal check, because the fixed record numbers used below would index past the end of a
  // shorter list.
  ASSERT_EQ(all.size(), 21u);
  const tarvo::Record& first = all[0];
  EXPECT_STREQ(first.kind, "SAV0DATA");
  EXPECT_EQ(first.field("VR")->integer, 54);
  // Indices count from 0, so 4 is the last of the five TT values.
  EXPECT_EQ(first.field("TT", 4)->integer, 100);
  EXPECT_EQ(first.field("TT", 4)->count, 5);
  EXPECT_EQ(first.field("C1")->text, "sample");
  const tarvo::Record& rectangle = all[12];
  EXPECT_STREQ(rectangle.kind, "PICDATA");
  EXPECT_STREQ(rectangle.pictureclass, "RECTANGLE");
  // DL belongs to the class part, so it is found only with the third argument true; index 0 is the
  // 120 and index 1 the 80 of this rectangle.
  EXPECT_EQ(rectangle.field("DL", 0, true)->real, 120.0);
  EXPECT_EQ(rectangle.field("DL", 1, true)->real, 80.0);
  EXPECT_EQ(rectangle.field("DL"), nullptr);  // the common part has no DL
  EXPECT_EQ(rectangle.field("LV")->integer, 1);
  // The level lines: levels as numbers, and switches as one-bit flags.
  const tarvo::Record& s3 = all[3];
  ASSERT_STREQ(s3.kind, "SAV3DATA");
  const tarvo::Field* l1 = s3.field("L1");
  ASSERT_NE(l1, nullptr);
  EXPECT_EQ(l1->type, tarvo::ValueType::levels);
  // L1 covers levels 1 to 50 only. An empty set passes too; which bits give which levels is
  // checked in LevelSetsAndDosTexts.
  for (int n : l1->levels) EXPECT_TRUE(n >= 1 && n <= 50);
  EXPECT_EQ(s3.field("CN")->type, tarvo::ValueType::flags);
  EXPECT_EQ(s3.field("CN")->bits, 1);
  EXPECT_EQ(s3.field("LG")->bits, 2);
}

TEST(Records, LevelSetsAndDosTexts) {
  std::string drawing = draw2d::sampledrawing();
  // Level 1 and level 250 of the mask of record 3, and nothing else.
  std::memset(drawing.data() + 3 * 128 + 4, 0, 32);
  // The mask starts at byte 4 of the record, and bit b of its byte n stands for level 8n + b. 0x02
  // is bit 1 of byte 0: level 1. The next line sets bit 2 of byte 31 (record byte 35): 31 * 8 + 2
  // = 250. The mask must be cleared first, or the sample's own levels would remain.
  drawing[3 * 128 + 4] = 0x02;
  drawing[3 * 128 + 35] = 0x04;
  // A text in the DOS code page: "é" 0x82, "ß" 0xE1, "░" 0xB0, "·" 0xFA.
  const char dos[] = "caf\x82 \xE1\xB0\xFA";
  // sizeof counts the closing zero byte, so nine bytes are written for eight characters; the zero
  // ends the text before whatever the sample held behind it.
  std::memcpy(drawing.data() + 7 * 128 + 2, dos, sizeof dos);
  std::vector<tarvo::Record> all = readall(drawing);
  EXPECT_EQ(all[3].field("L1")->levels, std::vector<int>{1});
  EXPECT_EQ(all[3].field("L5")->levels, std::vector<int>{250});
  EXPECT_TRUE(all[3].field("L2")->levels.empty());
  // The one-byte characters grow on the way to UTF-8: 0x82 becomes C3 A9, 0xE1 becomes C3 9F, 0xB0
  // becomes E2 96 91 and 0xFA becomes C2 B7.
  EXPECT_EQ(all[7].field("NT")->text, "caf\xC3\xA9 \xC3\x9F\xE2\x96\x91\xC2\xB7");
}

// A text gives the records of the binary file that tarvo makes of it.
TEST(Records, ATextReadsAsItsBinaryFile) {
  struct Case {
    std::string file;
    tarvo::Mode there, back;
    tarvo::FileKind kind;
  } cases[] = {
      {draw2d::generatedrawing(9, 300), tarvo::Mode::drawingToText, tarvo::Mode::textToDrawing, tarvo::FileKind::drawing},
      {model3d::samplescene(), tarvo::Mode::sceneToText, tarvo::Mode::textToScene, tarvo::FileKind::scene},
      {shade::sampleshade(), tarvo::Mode::shadeToText, tarvo::Mode::textToShade, tarvo::FileKind::shade},
  };
  for (const Case& c : cases) {
    std::string text = totext(c.there, c.file);
    // The expected bytes are those of the text translated back, not c.file: a text does not carry
    // every byte of a binary file, so the two may differ.
    std::string binary = totext(c.back, text);
    tarvo::Reader reader;
    // No kind is given, so this also checks that a text is recognised by its first bytes, and that
    // kind() then names the kind of drawing, scene or shade behind it.
    ASSERT_TRUE(reader.openbytes(text)) << reader.error();
    EXPECT_TRUE(reader.fromtext());
    EXPECT_EQ(reader.kind(), c.kind);
    std::string walked;
    while (const tarvo::Record* r = reader.next()) walked += r->bytes;
    // Joining the bytes of all records must give the whole file, so a skipped, repeated or
    // reordered record shows as well as a wrong byte.
    EXPECT_EQ(walked, binary);
  }
}

TEST(Records, KindByNameOrByFirstBytes) {
  testkit::TempDir dir;
  // plan.2D and picture.shd are told by their extension, the first in upper case. The extensions
  // .dat, .bin and .txt name no kind, so those files have to be told by their first bytes.
  dir.write("plan.2D", draw2d::sampledrawing());
  dir.write("plan.dat", draw2d::sampledrawing());
  dir.write("scene.bin", model3d::samplescene());
  dir.write("picture.shd", shade::sampleshade());
  dir.write("plan.txt", totext(tarvo::Mode::drawingToText, draw2d::sampledrawing()));
  struct Case {
    const char* name;
    tarvo::FileKind kind;
    bool text;
  } cases[] = {{"plan.2D", tarvo::FileKind::drawing, false}, {"plan.dat", tarvo::FileKind::drawing, false},
               {"scene.bin", tarvo::FileKind::scene, false}, {"picture.shd", tarvo::FileKind::shade, false},
               {"plan.txt", tarvo::FileKind::drawing, true}};
  for (const Case& c : cases) {
    tarvo::Reader reader;
    ASSERT_TRUE(reader.openfile(dir.at(c.name))) << reader.error();
    EXPECT_EQ(reader.kind(), c.kind) << c.name;
    EXPECT_EQ(reader.fromtext(), c.text) << c.name;
    // A successful open alone does not show that the kind was right in use, so one record is read
    // as well.
    ASSERT_NE(reader.next(), nullptr) << c.name;
  }
  tarvo::Reader missing;
  EXPECT_FALSE(missing.openfile(dir.at("none.2d")));
  // The reason is expected to contain the system's own wording for the failure, here and for the
  // directory below.
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
  tarvo::Reader folder;
  EXPECT_FALSE(folder.openfile(dir.path()));
  EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();
  tarvo::Reader badtext;
  // A text is translated while it is being opened, so a bad one fails here and not at the first
  // next().
  EXPECT_FALSE(badtext.openbytes("XX: nothing\n", tarvo::InputKind::text));
  EXPECT_NE(badtext.error().find("bad first label"), std::string::npos) << badtext.error();
}

// One way to spoil a sample: `spoil` changes a copy of `file`, which is then read as kind `as`.
// Exactly one damage is expected, of kind `kind`, on record `record`, with `says` somewhere in its
// sentence.
struct DamageCase {
  const char* name;
  std::string file;
  tarvo::InputKind as;
  std::function<void(std::string&)> spoil;
  int64_t record;  // -1: the file's own damage
  tarvo::DamageKind kind;
  const char* says;
};

// Changes `s` in place; `at` is not checked and must lie inside the string.
std::string setbyte(std::string& s, size_t at, char value) {
  s[at] = value;
  return s;
}

TEST(Records, DamageIsData) {
  std::string drawing = draw2d::sampledrawing(), scene = model3d::samplescene(), shade = shade::sampleshade();
  auto putdouble = [](std::string& s, size_t at, double x) { std::memcpy(s.data() + at, &x, 8); };
  // Drawing records are 128 bytes, scene records 32, shade records 8, so 12 * 128 + 2 is byte 2 of
  // record 12. A drawing's status starts at bit 3 of byte 1, hence 20 << 3. The cut file has 21 *
  // 128 - 40 = 2648 bytes, which is 88 past the start of record 20. RT 7 exceeds one turn, about
  // 6.283. Dropping the last 8 bytes of the shade file removes its end record; keeping 3 * 8 stops
  // it within a polygon's points. The kind is always given, as some cases spoil the bytes that a
  // guess would need.
  const DamageCase cases[] = {
      {"cut record", drawing, tarvo::InputKind::drawing, [](std::string& s) { s.resize(s.size() - 40); }, 20, tarvo::DamageKind::shortrecord,
       "88 bytes into this record"},
      {"unknown status", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 7 * 128 + 1, 20 << 3); }, 7,
       tarvo::DamageKind::unknownstatus, "status 20"},
      {"bad first record", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 1, 2 << 3); }, 0, tarvo::DamageKind::badfirst,
       "status 2"},
      {"bad version", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 2, 60); }, 0, tarvo::DamageKind::badversion,
       "version 60"},
      {"unknown class", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 12 * 128 + 78, 12); }, 12,
       tarvo::DamageKind::unknownclass, "class 12"},
      {"level 0", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 12 * 128 + 2, 0); }, 12, tarvo::DamageKind::outofrange,
       "LV 0 is not a level"},
      {"level 251", drawing, tarvo::InputKind::drawing, [](std::string& s) { setbyte(s, 12 * 128 + 2, static_cast<char>(251)); }, 12,
       tarvo::DamageKind::outofrange, "LV 251"},
      {"clamped real", drawing, tarvo::InputKind::drawing, [&](std::string& s) { putdouble(s, 12 * 128 + 28, 2e7); }, 12,
       tarvo::DamageKind::outofrange, "IN value 1 2e+07 is beyond"},
      {"angle", drawing, tarvo::InputKind::drawing, [&](std::string& s) { putdouble(s, 12 * 128 + 60, 7.0); }, 12,
       tarvo::DamageKind::outofrange, "RT 7 is outside one turn"},
      {"scene status", scene, tarvo::InputKind::scene, [](std::string& s) { setbyte(s, 3 * 32, 8); }, 3, tarvo::DamageKind::unknownstatus,
       "status 8"},
      {"scene first", scene, tarvo::InputKind::scene, [](std::string& s) { setbyte(s, 0, 2); }, 0, tarvo::DamageKind::badfirst, "status 2"},
      {"shade ends early", shade, tarvo::InputKind::shade, [](std::string& s) { s.resize(s.size() - 8); }, -1, tarvo::DamageKind::endsearly,
       "polygon record is due"},
      {"shade cut in points", shade, tarvo::InputKind::shade, [](std::string& s) { s.resize(3 * 8); }, -1, tarvo::DamageKind::endsearly,
       "point record is due"},
      {"empty drawing", drawing, tarvo::InputKind::drawing, [](std::string& s) { s.clear(); }, -1,
       tarvo::DamageKind::badfirst, "the file is empty"},
      {"empty scene", scene, tarvo::InputKind::scene, [](std::string& s) { s.clear(); }, -1,
       tarvo::DamageKind::badfirst, "the file is empty"},
      {"shade trailing", shade, tarvo::InputKind::shade, [](std::string& s) { s += std::string(16, 'x'); }, -1, tarvo::DamageKind::trailing,
       "16 bytes after the end record"},
  };
  for (const DamageCase& c : cases) {
    std::string bytes = c.file;
    c.spoil(bytes);
    std::vector<tarvo::Damage> filedamage;
    std::vector<tarvo::Record> all = readall(bytes, c.as, &filedamage);
    // Record -1 selects the file's damage. Otherwise at() throws if the walk stopped before the
    // damaged record, instead of reading past the list.
    const std::vector<tarvo::Damage>& found =
        c.record < 0 ? filedamage : all.at(static_cast<size_t>(c.record)).damage;
    // Exactly one: a spoiled byte must not bring further damage along in the same record. Fatal,
    // because found[0] is used next.
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_EQ(found[0].kind, c.kind) << c.name;
    EXPECT_NE(found[0].what.find(c.says), std::string::npos) << c.name << ": " << found[0].what;
    // The damage is the one there is: the other records are whole.
    int damaged = 0;
    for (const tarvo::Record& r : all) damaged += r.damage.empty() ? 0 : 1;
    // Damaged records and file damages together must be one: the cut record gives 1 + 0, the shade
    // file that ends early 0 + 1.
    EXPECT_EQ(damaged + static_cast<int>(filedamage.size()), 1) << c.name;
  }
  // The counterpart: the unspoiled samples show no damage, so what the cases above found came from
  // the spoiling.
  for (const std::string& file : {drawing, scene, shade}) {
    std::vector<tarvo::Damage> filedamage;
    for (const tarvo::Record& r : readall(file, tarvo::InputKind::guess, &filedamage)) {
      // The message is built only when the check fails, and then damage[0] exists.
      EXPECT_TRUE(r.damage.empty()) << r.number << " " << r.damage[0].what;
    }
    EXPECT_TRUE(filedamage.empty());
  }
}

TEST(RoundTrip, NamesWhatTheTextDoesNotCarry) {
  // The sample drawing: two reals of 16 or 17 digits, three bytes.
  tarvo::RoundTrip sample = tarvo::roundtrip(tarvo::FileKind::drawing, draw2d::sampledrawing());
  EXPECT_FALSE(sample.survives);
  EXPECT_EQ(sample.bytes, 3);
  ASSERT_EQ(sample.differences.size(), 2u);
  EXPECT_EQ(sample.differences[0].record, 3);
  // The number after a key counts its values from 1, unlike Field::index: "LW 2" is the value with
  // index 1.
  EXPECT_EQ(sample.differences[0].key, "LW 2");
  EXPECT_EQ(sample.differences[1].record, 5);
  EXPECT_EQ(sample.differences[1].key, "IS");
  // Byte positions within the record, both ends included: two bytes here, which leaves one of the
  // three for LW 2.
  EXPECT_EQ(sample.differences[1].first, 64);
  EXPECT_EQ(sample.differences[1].last, 65);
  for (const tarvo::Difference& d : sample.differences) {
    EXPECT_NE(d.why.find("15 digits cannot hold"), std::string::npos) << d.why;
  }

  // Generated files are canonical in their fields: a generated scene
  // survives, and the bytes of a generated drawing that do not come back are
  // all bytes that no field holds, which it fills at random.
  tarvo::RoundTrip generated = tarvo::roundtrip(tarvo::FileKind::drawing, draw2d::generatedrawing(4, 300));
  EXPECT_FALSE(generated.differences.empty());
  for (const tarvo::Difference& d : generated.differences) {
    EXPECT_TRUE(d.why.find("no field holds") != std::string::npos || d.why.find("after the terminator") != std::string::npos)
        << d.record << " " << d.key << ": " << d.why;
  }
  EXPECT_TRUE(tarvo::roundtrip(tarvo::FileKind::scene, model3d::generatescene(4, 300)).survives);
  EXPECT_TRUE(tarvo::roundtrip(tarvo::FileKind::shade, shade::sampleshade()).survives);

  // Each case spoils the sample drawing in one place and names the difference expected there. An
  // unused byte belongs to no field, so its key is empty. The clamp writes the second real of IN,
  // at byte 28 + 8 = 36, hence "IN 2"; -3e9 lies below the -9999999 that the text keeps it to.
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil;
    int64_t record;
    const char* key;
    const char* why;
  } cases[] = {
      {"unused byte", [](std::string& s) { s[1 * 128 + 100] = 7; }, 1, "", "no field holds"},
      {"after a text's end", [](std::string& s) { s[7 * 128 + 100] = 'x'; }, 7, "NT", "after the terminator"},
      {"clamp", [](std::string& s) { double x = -3e9; std::memcpy(s.data() + 12 * 128 + 36, &x, 8); }, 12, "IN 2",
       "beyond -9999999 .. 9999999"},
  };
  for (const Case& c : cases) {
    std::string bytes = draw2d::sampledrawing();
    c.spoil(bytes);
    tarvo::RoundTrip trip = tarvo::roundtrip(tarvo::FileKind::drawing, bytes);
    // The untouched sample does not survive either, so this alone proves little; the search below
    // is what ties the result to the spoiled place.
    EXPECT_FALSE(trip.survives) << c.name;
    bool found = false;
    for (const tarvo::Difference& d : trip.differences) {
      // Searched for rather than expected at a fixed position, as the sample's own two differences
      // are in the list too.
      if (d.record == c.record && d.key == c.key && d.why.find(c.why) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << c.name;
  }
  // A record that the text leaves out changes the file's length.
  std::string scene = model3d::samplescene();
  // Zeroing the first two bytes of record 5 makes it one that the text leaves out, so fewer bytes
  // come back than went in.
  scene[5 * 32] = 0;
  scene[5 * 32 + 1] = 0;
  tarvo::RoundTrip lost = tarvo::roundtrip(tarvo::FileKind::scene, scene);
  EXPECT_FALSE(lost.survives);
  ASSERT_FALSE(lost.differences.empty());
  // A change of length belongs to no record, so it is reported with record -1, after the
  // differences of the records.
  EXPECT_EQ(lost.differences.back().record, -1);
  EXPECT_NE(lost.differences.back().why.find("gives back"), std::string::npos);
}

TEST(CApi, StepsThroughTheRecords) {
  std::string drawing = draw2d::sampledrawing();
  tarvo_reader* r = nullptr;
  ASSERT_EQ(tarvo_open_bytes(drawing.data(), drawing.size(), TARVO_GUESS, &r), TARVO_OK);
  EXPECT_EQ(tarvo_file_kind(r), TARVO_DRAWING);
  int records = 0, texts = 0;
  std::string classes;
  int status;
  // The status is kept, so that after the loop the normal end can be told from an error.
  while ((status = tarvo_step(r)) == TARVO_RECORD) {
    // Compared before the count goes up, since record numbers start at 0.
    EXPECT_EQ(tarvo_record_number(r), records);
    ++records;
    ASSERT_EQ(tarvo_record_size(r), 128);
    if (*tarvo_record_class(r)) classes += std::string(tarvo_record_class(r)) + " ";
    for (int i = 0; i < tarvo_field_count(r); ++i) {
      if (tarvo_field_type(r, i) == TARVO_TEXTVALUE && *tarvo_field_text(r, i)) ++texts;
      // Other classes have a DL too, so the class is checked as well as the key before the
      // rectangle's 120 and 80 are expected.
      if (std::strcmp(tarvo_field_key(r, i), "DL") == 0 && tarvo_field_classpart(r, i) &&
          std::strcmp(tarvo_record_class(r), "RECTANGLE") == 0) {
        EXPECT_EQ(tarvo_field_real(r, i), tarvo_field_index(r, i) == 0 ? 120.0 : 80.0);
      }
    }
    EXPECT_EQ(tarvo_damage_count(r), 0);
  }
  EXPECT_EQ(status, TARVO_DONE);
  // Stepping again after the end must report the end again, not an error or a restart.
  EXPECT_EQ(tarvo_step(r), TARVO_DONE);
  EXPECT_EQ(tarvo_version(r), 54);
  EXPECT_EQ(records, 21);
  EXPECT_EQ(texts, 24);
  // Ten classes for records 11 to 20, in file order; each is followed by a space, the last one
  // too.
  EXPECT_EQ(classes, "LINEO RECTANGLE ELLIPSE ELLIPSE WORDS LINDIM BEZIER POINT SYMB ANGDIM ");
  // Out of range: defaults, no failure.
  EXPECT_STREQ(tarvo_field_key(r, 999), "");
  EXPECT_EQ(tarvo_field_int(r, -1), 0);
  // The handle has to be closed before `r` is used for the next open, which overwrites it.
  tarvo_close(r);

  std::string shade = shade::sampleshade();
  shade.resize(shade.size() - 8);
  ASSERT_EQ(tarvo_open_bytes(shade.data(), shade.size(), TARVO_SHADE, &r), TARVO_OK);
  // The records themselves do not matter here; the walk has to reach its end before the file's own
  // damage is complete.
  while (tarvo_step(r) == TARVO_RECORD) {
  }
  // After the last step the damage calls give the damage of the file, where during the walk they
  // gave that of the current record.
  ASSERT_EQ(tarvo_damage_count(r), 1);
  EXPECT_STREQ(tarvo_damage_kind(r, 0), "ends-early");
  tarvo_close(r);

  EXPECT_EQ(tarvo_open("/nonexistent/plan.2d", TARVO_GUESS, &r), TARVO_ERROR);
  // A failed open still hands out a reader: it carries the message and has to be closed like any
  // other.
  EXPECT_NE(std::string(tarvo_errmsg(r)).find("No such file"), std::string::npos) << tarvo_errmsg(r);
  tarvo_close(r);
  // A null path or a null reader is a wrong call, reported apart from a file that cannot be
  // opened.
  EXPECT_EQ(tarvo_open(nullptr, TARVO_GUESS, &r), TARVO_MISUSE);
  EXPECT_EQ(tarvo_step(nullptr), TARVO_MISUSE);
}

// Picture objects and shade polygons carry what they are drawn as.
TEST(Records, Shapes) {
  std::vector<tarvo::Record> drawing = readall(draw2d::sampledrawing());
  ASSERT_EQ(drawing[11].shapes.size(), 1u);
  const tarvo::Shape& line = drawing[11].shapes[0];
  EXPECT_EQ(line.kind, tarvo::ShapeKind::line);
  ASSERT_EQ(line.points.size(), 2u);
  // From IN to IN + DL, in the object's pen and level.
  EXPECT_EQ(line.points[1].x, drawing[11].field("IN")->real + drawing[11].field("DL", 0, true)->real);
  EXPECT_EQ(line.points[1].y, drawing[11].field("IN", 1)->real + drawing[11].field("DL", 1, true)->real);
  EXPECT_EQ(line.pen, drawing[11].field("PN")->integer);
  EXPECT_EQ(line.level, 1);
  EXPECT_EQ(line.record, 11);
  EXPECT_EQ(drawing[12].shapes.at(0).kind, tarvo::ShapeKind::polyline);
  EXPECT_TRUE(drawing[12].shapes[0].closed);
  EXPECT_EQ(drawing[13].shapes.at(0).kind, tarvo::ShapeKind::arc);
  EXPECT_EQ(drawing[15].shapes.at(0).text, "Sample drawing");
  EXPECT_STREQ(drawing[16].shapes.at(0).objectclass, "LINDIM");
  // Records 0 to 10 come before the first picture object and so draw nothing.
  for (size_t n = 0; n < 11; ++n) EXPECT_TRUE(drawing[n].shapes.empty()) << n;

  std::vector<tarvo::Record> shade = readall(shade::sampleshade());
  int polygons = 0;
  for (const tarvo::Record& r : shade) {
    for (const tarvo::Shape& s : r.shapes) {
      ++polygons;
      EXPECT_EQ(s.kind, tarvo::ShapeKind::polygon);
      // On the polygon's last point record, naming its polygon record.
      EXPECT_STREQ(r.kind, "point");
      // Record numbers count from 0 without gaps, so the number that the shape gives is also an
      // index into the list.
      const tarvo::Record& polygon = shade.at(static_cast<size_t>(s.record));
      ASSERT_STREQ(polygon.kind, "polygon");
      EXPECT_EQ(static_cast<int64_t>(s.points.size()), polygon.field("PY")->integer);
      // The PY point records follow their polygon record directly: a polygon at record 1 with
      // three points is completed on record 4.
      EXPECT_EQ(r.number, s.record + polygon.field("PY")->integer);
      EXPECT_EQ(s.pen, polygon.field("PY", 1)->integer);
      // The last corner is the point of this very record, at the precision of a 32-bit real.
      EXPECT_EQ(s.points.back().x, static_cast<double>(static_cast<float>(r.field("PT")->real)));
    }
  }
  // Also guards against a walk without shapes, in which none of the checks above would run.
  EXPECT_EQ(polygons, 5);
}

TEST(Records, RealTextReadsBackExactly) {
  // Values that are hard to write shortly: fractions without a finite binary form, a very large
  // one, the smallest subnormal 5e-324, and -0.0, whose sign only the byte comparison below can
  // see.
  for (double x : {0.1, 1.0 / 3, 2.0 / 3, 1e300, -0.0, 5e-324, 123456789.123456789, 0.5235987733333333}) {
    std::string text = tarvo::realtext(x);
    double back = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&back, &x, 8), 0) << text;
  }
  // 0.1f widened to double is about 0.10000000149, so without `single` the text would need many
  // more digits; as a 32-bit real "0.1" is enough to get it back.
  EXPECT_EQ(tarvo::realtext(0.1f, true), "0.1");
  EXPECT_EQ(tarvo::realtext(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(tarvo::realtext(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(tarvo::realtext(std::nan("")), "NaN");
}

}  // namespace
