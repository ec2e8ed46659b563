// tarvo /t and /d on drawings and texts made for each rule.
#include <gtest/gtest.h>

#include <cstring>

#include "draw2d/defaults2d.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "geom/geom.h"
#include "text/bytes.h"
#include "testkit/harness.h"

namespace {

using namespace draw2d;
using testkit::runin;
using Record = std::array<uint8_t, recordsize>;

const std::string banner =
    "DRAWING <---> Tarvo ascii conversion program Version 5.4 Revision 7 \r\nCopyright (c) 1989.\r\n";

// A cleared record that carries nothing but its status; the tests then store single fields into it
// by offset.
Record record(int status) {
  Record r{};
  setstatus(r.data(), status);
  return r;
}

// The record that opens a drawing. `tt0` comes out as the first number of the TT line, and the
// 16-bit sum of `tt0` and `tt1` is the total that the progress meter divides by.
Record first(int16_t version = 54, uint16_t tt0 = 0, uint16_t tt1 = 0) {
  Record r = record(SAV0DATA);
  store<int16_t>(r.data(), 2, version);
  store<uint16_t>(r.data(), 4, tt0);
  store<uint16_t>(r.data(), 6, tt1);
  return r;
}

Record picture(int code) {
  Record r;
  defpic(r.data());
  // The class goes in after defpic, whose clearing would wipe it. It has the four low bits of its
  // word, so a code must lie in 0..15.
  setbits(r.data(), classword, 3, 0, static_cast<unsigned>(code));
  if (code == WORDS) r[96] = 1;
  return r;
}

std::string bytes(std::initializer_list<Record> records) {
  std::string out;
  // Records follow one another with no header and no gap, so record n of a drawing starts at byte
  // n * recordsize.
  for (const Record& r : records) out.append(reinterpret_cast<const char*>(r.data()), r.size());
  return out;
}

// The text of a drawing, or the console output after the opening line.
struct Totext {
  // Empty also when the run left no plan.twg, as after an aborted translation.
  std::string text;
  std::string console;
  int status;
};

Totext totext(const std::string& drawing, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"plan", "/t"};
  args.insert(args.end(), options.begin(), options.end());
  auto got = runin(TARVO_EXE, args, {{"plan.2d", drawing}});
  std::string opening = "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n";
  size_t at = got.run.out.find(opening);
  // Without the opening line the whole output is kept, so a run that went wrong earlier shows all
  // it said in the failed comparison.
  std::string console = at == std::string::npos ? got.run.out : got.run.out.substr(at + opening.size());
  return {got.files.count("plan.twg") ? got.files["plan.twg"] : "", console, got.run.status};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    // A last line without CR LF still counts. `end` is then the size, and the step of 2 passes it
    // and ends the loop.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The lines of section `n` (counting sections from 0), start line included.
std::vector<std::string> section(const std::string& text, size_t n) {
  std::vector<std::string> all = lines(text), out;
  size_t seen = 0;
  for (const std::string& l : all) {
    // EOF raises the count as a start line does and so closes the last section. For n = 0 lines
    // are collected while `seen` is 1.
    if (l.rfind("ST:", 0) == 0 || l == "EOF") ++seen;
    if (seen == n + 1 && l != "EOF") out.push_back(l);
  }
  return out;
}

const std::string done = "Closing Drawing file...\r\nSaving plan.twg...\r\n";

TEST(DrawingToText, OneRecordDrawing) {
  // One record is too few for a reading on the way, so the meter goes straight from its header to
  // the closing 100%.
  auto got = totext(bytes({first(54, 1)}));
  EXPECT_EQ(got.text, "ST:S0   {0}\r\nVR: 54\r\nTT: 1 0 0 0 0\r\nDT: 0\r\nC1: \r\nC2: \r\nCR: \r\nEOF\r\n");
  EXPECT_EQ(testkit::visible(got.console), testkit::visible("Work done:    %\b\b\b\b100%\r\n" + done));
  EXPECT_EQ(got.status, 0);
}

TEST(DrawingToText, Version53HasFixedLines) {
  Record s5 = record(SAV5DATA);
  // All ones in these two words tell the versions apart: version 54 reads them as fields, so that
  // TD shows 7 and 1, while version 53 gets fixed lines with zeros whatever the bytes hold.
  store<uint16_t>(s5.data(), 120, 0xFFFF);
  store<uint16_t>(s5.data(), 122, 0xFFFF);
  Record s6 = record(SAV6DATA);
  std::memcpy(s6.data() + 62, "text", 5);
  for (int16_t version : {53, 54}) {
    auto got = totext(bytes({first(version), s5, s6}));
    auto all = lines(got.text);
    auto has = [&](const std::string& l) { return std::find(all.begin(), all.end(), l) != all.end(); };
    EXPECT_TRUE(has("VR: 54"));
    // Comparing with the version tests both ways: the fixed lines must all be there for 53 and
    // must not all be there for 54.
    EXPECT_EQ(has("RA: 0 0") && has("TD: 0 0") && has("DE: ."), version == 53);
    EXPECT_EQ(has("RA: 1 1") && has("TD: 7 1") && has("DE: text"), version == 54);
    EXPECT_EQ(got.console.find("Warning"), std::string::npos);
  }
}

TEST(DrawingToText, BadVersionWarnsAndGoesOn) {
  // A version of 50 costs a warning ahead of the meter but not the translation, which still ends
  // with status 0; 53 passes without a message.
  auto got = totext(bytes({first(50)}));
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("\r\nWarning, BAD Version Number:50\r\n  Version should be : 54\r\n"
                             "Will attempt to complete translation\r\nWork done:    %\b\b\b\b100%\r\n" +
                             done));
  EXPECT_EQ(got.status, 0);
}

TEST(DrawingToText, BadFirstRecordWithAndWithoutOverride) {
  // The first record has status 2 where 1 is required. Without /o the run aborts with 255 and
  // leaves no text; with /o the record is written as S0 although its status says otherwise.
  std::string drawing = bytes({record(SAV1DATA), record(NULDATA)});
  auto refused = totext(drawing);
  EXPECT_EQ(testkit::visible(refused.console),
            testkit::visible("\r\nERROR, BAD first Record, STATUS:2\r\nShould be: 1\r\n"
                             "\r\n\aProgram aborted\r\nremoving plan.twg"));
  EXPECT_EQ(refused.status, 255);
  EXPECT_EQ(refused.text, "");
  auto overridden = totext(drawing, {"/o"});
  EXPECT_EQ(overridden.status, 0);
  EXPECT_EQ(section(overridden.text, 0)[0], "ST:S0   {0}");
  EXPECT_EQ(section(overridden.text, 1), (std::vector<std::string>{"ST:ND   {1}"}));
}

TEST(DrawingToText, EmptyFileCannotBeRead) {
  // Getting no bytes at all counts as a failed read, although the system gave no error: hence the
  // report with number 0 ahead of the message.
  auto got = totext("");
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("\n0: Unknown error\n\r\nERROR: Could not read file\r\n"
                             "\r\n\aProgram aborted\r\nremoving plan.twg"));
  EXPECT_EQ(got.status, 255);
}

TEST(DrawingToText, UnknownStatusIsSkippedAndCounted) {
  Record odd{};
  setstatus(odd.data(), 20);
  // Record 2 gives no section but uses up its number, so {1} is followed by {3}. The message
  // breaks the meter's line, so the header is written again after it.
  auto got = totext(bytes({first(54, 4), record(SAV1DATA), odd, record(SAV1DATA)}));
  EXPECT_EQ(section(got.text, 1)[0], "ST:S1   {1}");
  EXPECT_EQ(section(got.text, 2)[0], "ST:S1   {3}");
  EXPECT_NE(got.console.find("\r\n\aUnknown status: 20   rec num: 2\r\nWork done:    %"), std::string::npos);
}

TEST(DrawingToText, ShortAndLongFormat) {
  Record a = picture(LINEO), b = picture(LINEO);
  store<double>(b.data(), 44, 5e-8);  // HN x within 1e-7 of the first object's
  Record c = picture(LINEO);
  std::string drawing = bytes({first(), a, b, c});
  auto shortformat = totext(drawing);
  // A full object is its start line, 23 attribute lines and 4 class lines (CL, DL, HL and GU): 28
  // in all.
  EXPECT_EQ(section(shortformat.text, 1).size(), 1 + 23 + 4u);
  // The short format drops attributes equal to those of the object before. HN differs by 5e-8,
  // within the tolerance of 1e-7, and is dropped too; IN and the class lines are written although
  // they did not change.
  EXPECT_EQ(section(shortformat.text, 2),
            (std::vector<std::string>{"ST:PD   {2}", "IN: 0 0", "CL:LN", "DL: 0 0", "HL: 0", "GU: 0"}));
  auto longformat = totext(drawing, {"/l"});
  // With /l nothing is dropped, so the object has its 28 lines again and the tiny difference in HN
  // can be seen in the text.
  EXPECT_EQ(section(longformat.text, 2).size(), 1 + 23 + 4u);
  EXPECT_EQ(section(longformat.text, 2)[17], "HN: 5e-08 0");
}

TEST(DrawingToText, ChangedAttributeIsWrittenEachTime) {
  Record a = picture(RECTANGLE), b = picture(RECTANGLE), c = picture(RECTANGLE);
  // The comparison is with the object before, not with the defaults. The third object has the
  // default 1 again, yet it must be written: a reader that carries attributes over would otherwise
  // keep the 7.
  b[5] = 7;  // PN
  auto got = totext(bytes({first(), a, b, c}));
  auto hasline = [](const std::vector<std::string>& s, const std::string& l) {
    return std::find(s.begin(), s.end(), l) != s.end();
  };
  EXPECT_TRUE(hasline(section(got.text, 2), "PN: 7"));
  EXPECT_TRUE(hasline(section(got.text, 3), "PN: 1"));
}

TEST(DrawingToText, UnknownClassWritesNoClassSection) {
  Record p = picture(POINT);
  // With 12, a class the program does not know, the attributes still come out (1 + 23 = 24 lines)
  // but no CL line follows. The next object shows the normal end: CL:PT is its last line, since a
  // point adds no lines of its own.
  setbits(p.data(), classword, 3, 0, 12);
  auto got = totext(bytes({first(), p, picture(POINT)}));
  EXPECT_EQ(section(got.text, 1).size(), 24u);
  EXPECT_EQ(section(got.text, 2).back(), "CL:PT");
  EXPECT_NE(got.console.find("\r\n\aUnknown status: 12   rec num: 1\r\n"), std::string::npos);
}

TEST(DrawingToText, MeterAfterEveryTenRecords) {
  std::initializer_list<Record> none = {};
  (void)none;
  // With a total of 31, readings come after records 11, 21 and 31: 1100 / 31 = 35, 2100 / 31 = 67,
  // then 100. The second 100% is the closing one.
  std::string drawing = bytes({first(54, 31)});
  for (int i = 1; i < 31; ++i) drawing += bytes({record(NULDATA)});
  auto got = totext(drawing);
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("Work done:    %\b\b\b\b 35%\b\b\b\b 67%\b\b\b\b100%\b\b\b\b100%\r\n" + done));
}

TEST(DrawingToText, ProgressTotalIsASixteenBitSum) {
  // 65535 + 41 = 65576 wraps at 65536 to 40, so the reading after 11 records is 1100 / 40 = 27. A
  // wider sum would show 0 there.
  std::string drawing = bytes({first(54, 65535, 41)});
  for (int i = 1; i < 12; ++i) drawing += bytes({record(NULDATA)});
  auto got = totext(drawing);
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("Work done:    %\b\b\b\b 27%\b\b\b\b100%\r\n" + done));
}

TEST(DrawingToText, ShortLastRecordIsCompletedWithZeros) {
  std::string drawing = bytes({first(54, 2), picture(LINEO)});
  // The cut leaves record 1 begun but 40 bytes short. It must still be translated down to its last
  // class line, after a warning that names it.
  drawing.resize(drawing.size() - 40);
  auto got = totext(drawing);
  EXPECT_EQ(got.status, 0);
  EXPECT_NE(got.console.find("\r\n\aWarning: short record number: 1\r\nWork done:    %"), std::string::npos);
  auto pd = section(got.text, 1);
  EXPECT_EQ(pd[0], "ST:PD   {1}");
  EXPECT_EQ(pd.back(), "GU: 0");
}

// Text to drawing.
struct Todrawing {
  // Empty both for an empty plan.2d and for none at all; the status tells the two apart.
  std::string drawing;
  std::string console;
  int status;
};

Todrawing todrawing(const std::string& text) {
  // Without /t the program goes the other way, from text to drawing.
  auto got = runin(TARVO_EXE, {"plan"}, {{"plan.twg", text}});
  std::string opening = "Tarvo ascii file: plan.twg to Drawing file: plan.2d \r\n";
  size_t at = got.run.out.find(opening);
  return {got.files.count("plan.2d") ? got.files["plan.2d"] : "",
          at == std::string::npos ? got.run.out : got.run.out.substr(at + opening.size()), got.run.status};
}

// Points into `d`, so it holds only as long as `d` does. The drawing must have more than `n`
// records, which is why many tests assert its size or the status first.
const uint8_t* rec(const Todrawing& d, size_t n) {
  return reinterpret_cast<const uint8_t*>(d.drawing.data() + n * recordsize);
}

TEST(TextToDrawing, SettingsDefaults) {
  // The sections stand in the order of their statuses, so the record for `status` is number status
  // - 1. Kinds without a filler must come out zero but for the status, and the ND section, record
  // 11, zero throughout.
  auto got = todrawing("ST:S0\r\nST:S1\r\nST:S2\r\nST:S3\r\nST:S4\r\nST:S5\r\nST:S6\r\nST:SD\r\nST:WD\r\n"
                       "ST:PL\r\nST:SY\r\nST:ND\r\nEOF\r\n");
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.drawing.size(), 12u * recordsize);
  for (int status = SAV0DATA; status <= SYMDATA; ++status) {
    Record expected = record(status);
    defsettings(expected.data(), status);
    EXPECT_EQ(std::memcmp(rec(got, static_cast<size_t>(status - 1)), expected.data(), recordsize), 0) << status;
  }
  Record empty{};
  EXPECT_EQ(std::memcmp(rec(got, 11), empty.data(), recordsize), 0);
  EXPECT_EQ(got.console.find("Warning"), std::string::npos);
}

TEST(TextToDrawing, VersionLine) {
  // 53 is taken silently and 50 with a warning, and both are stored as 54. Without a VR line the
  // field keeps the zero of the cleared record.
  auto quiet = todrawing("ST:S0   {0}\r\nVR: 53\r\n");
  EXPECT_EQ(load<int16_t>(rec(quiet, 0), 2), 54);
  EXPECT_EQ(testkit::visible(quiet.console),
            testkit::visible("Work done:    %\b\b\b\b  0%\b\b\b\b100%\r\nClosing Tarvo ascii file...\r\n"
                             "Saving plan.2d...\r\n"));
  auto warned = todrawing("ST:S0   {0}\r\nVR: 50\r\nEOF\r\n");
  EXPECT_EQ(load<int16_t>(rec(warned, 0), 2), 54);
  EXPECT_NE(warned.console.find("\r\nWarning: Tarvo ascii file is version: 50\r\n  should be: 54\r\n"
                                "Will attempt to complete translation\r\n\b\b\b\b"),
            std::string::npos);
  auto none = todrawing("ST:S0\r\nDT: 5\r\nEOF\r\n");
  EXPECT_EQ(load<int16_t>(rec(none, 0), 2), 0);
}

TEST(TextToDrawing, KeyRulesInSettings) {
  auto got = todrawing(
      "ST:S1\r\nCX: 1e8 -2e9\r\n"
      "ST:S3\r\nLG: 5\r\nL2: 0 1 1\r\n"
      "ST:S5\r\nMK: 20 3\r\nTL: 5 2\r\nTD: 3 1\r\n"
      "ST:S4\r\nGP:Big Name\r\n"
      "ST:S2\r\nSN:two words\r\n"
      "EOF\r\n");
  ASSERT_EQ(got.status, 0);
  // Coordinates are limited to 9999999 either way, so 1e8 and -2e9 both end at the bound of their
  // sign.
  EXPECT_EQ(load<double>(rec(got, 0), 2), 9999999.0);
  EXPECT_EQ(load<double>(rec(got, 0), 10), -9999999.0);
  // LG has two bits, so 5 (binary 101) keeps its low two and becomes 1.
  EXPECT_EQ(getbits(rec(got, 1), 2, 12, 11), 1u);
  const uint8_t* mask = rec(got, 1) + 4;
  auto level = [&](int n) { return (mask[n / 8] >> (n % 8)) & 1; };
  // L2 begins at level 51: its 0 turns that one off, its two 1s go to 52 and 53, and the levels it
  // does not reach keep their default of on.
  EXPECT_EQ(level(51), 0);
  EXPECT_EQ(level(52) + level(53) + level(54) + level(100), 4);
  // Both MK numbers have four bits: 20 loses its 16 and becomes 4, while 3 fits.
  EXPECT_EQ(getbits(rec(got, 2), 116, 9, 6), 4u);
  EXPECT_EQ(getbits(rec(got, 2), 116, 5, 2), 3u);
  // The word packs 3 from bit 13 up, 2 from bit 10 and 1 in bit 9: 24576 + 2048 + 512 = 27136.
  EXPECT_EQ(load<uint16_t>(rec(got, 2), 122), (3 << 13) | (2 << 10) | (1 << 9));
  // GP is lower-cased and keeps its blank, while SN ends at the first blank.
  EXPECT_STREQ(reinterpret_cast<const char*>(rec(got, 3) + 58), "big name");
  EXPECT_STREQ(reinterpret_cast<const char*>(rec(got, 4) + 86), "two");
}

TEST(TextToDrawing, UnknownSectionsKeysAndClasses) {
  auto got = todrawing(
      "ST:S1\r\nZZ: 1\r\n"
      "ST:QQ\r\nCX: 1 2\r\n"
      "ST:PD\r\nCL:XX\r\nPN: 9\r\nCL:LN\r\nVD: 1\r\n"
      "EOF\r\n");
  ASSERT_EQ(got.status, 0);
  ASSERT_EQ(got.drawing.size(), 3u * recordsize);
  // The unknown section still takes up a record, so later ones keep their numbers; its CX line is
  // passed over without a message.
  EXPECT_EQ(statusof(rec(got, 1)), NULDATA);
  // After the unknown class XX the section still takes attributes, so PN counts. Once CL:LN is
  // read only class lines are known, and VD, an attribute, is reported.
  EXPECT_EQ(rec(got, 2)[5], 9);
  EXPECT_EQ(classof(rec(got, 2)), LINEO);
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("Work done:    %"
                             "\r\n\aunknown line in ST:S1\r\n    ZZ: 1\r\nWork done:    %\b\b\b\b  0%"
                             "\r\n\aWarning bad status, dumping a NULDATA\r\nWork done:    %"
                             "\r\n\aUnknown Object Class:\r\n    CL:XXWork done:    %"
                             "\r\n\aunknown line in CL:LN\r\n    VD: 1\r\nWork done:    %"
                             "\b\b\b\b100%\r\nClosing Tarvo ascii file...\r\nSaving plan.2d...\r\n"));
}

TEST(TextToDrawing, PictureTemplateCarriesOver) {
  auto got = todrawing(
      "ST:PD\r\nCL:LN\r\nDL: 3 4\r\n"
      "ST:PD\r\nPN: 5\r\nRT: 7.0\r\nIN: -2e7 5\r\nSC: 4097\r\nGP:A Very Long Group Name\r\nCL:LN\r\n"
      "ST:PD\r\nIN: 1 1\r\nCL:RT\r\nDL 9 9\r\n"
      "ST:PD\r\n"
      "EOF\r\n");
  ASSERT_EQ(got.status, 0);
  Record defaults;
  defpic(defaults.data());
  const uint8_t* one = rec(got, 0);
  EXPECT_EQ(std::memcmp(one, defaults.data(), 78), 0);
  EXPECT_EQ(classof(one), LINEO);
  EXPECT_EQ(load<double>(one, 80), 3.0);
  const uint8_t* two = rec(got, 1);
  EXPECT_EQ(two[5], 5);
  // An angle of more than a full turn is brought back by one turn: 7 - 2 pi, about 0.717.
  EXPECT_EQ(load<double>(two, 60), 7.0 - twopi);
  EXPECT_EQ(load<double>(two, 28), -9999999.0);
  // SC has twelve bits, so 4097 loses its 4096 and becomes 1.
  EXPECT_EQ(getbits(two, 78, 15, 4), 1u);
  // The name is cut to nine characters, so that with its closing zero it fills bytes 68 to 77 and
  // stays clear of the word at 78.
  EXPECT_STREQ(reinterpret_cast<const char*>(two + 68), "a very lo");
  EXPECT_EQ(load<double>(two, 80), 3.0);  // the class part carried over
  const uint8_t* three = rec(got, 2);
  EXPECT_EQ(three[5], 5);
  EXPECT_EQ(classof(three), RECTANGLE);
  EXPECT_EQ(load<double>(three, 80), 3.0);  // "DL 9 9" is no rectangle line
  EXPECT_NE(got.console.find("unknown line in CL:RT\r\n    DL 9 9\r\n"), std::string::npos);
  // The class does not carry over: a section without a CL line gets 0, not the rectangle of the
  // one before.
  EXPECT_EQ(classof(rec(got, 3)), 0);
}

TEST(TextToDrawing, ClassFixUps) {
  auto got = todrawing(
      "ST:PD\r\nCL:WD\r\nLF: 0\r\n"
      "ST:PD\r\nCL:WD\r\nLF: 300\r\n"
      "ST:PD\r\nCL:EL\r\nPG: 1\r\nSD: 2\r\nAN: -1.5707963267948966 0\r\n"
      "ST:PD\r\nCL:EL\r\nSD: 500\r\n"
      "ST:PD\r\nCL:EL\r\nPG: 0\r\nSD: 500\r\n"
      "ST:PD\r\nCL:BZ\r\nST:PD\r\nCL:AD\r\nVD: 2.5\r\n"
      "ST:PD\r\nCL:PT\r\nXX: 1\r\n"
      "EOF\r\n");
  ASSERT_EQ(got.status, 0);
  EXPECT_EQ(rec(got, 0)[96], 1);
  // LF is stored in one byte: 300 - 256 = 44. The 0 of the first section has no such remainder and
  // is raised to 1.
  EXPECT_EQ(rec(got, 1)[96], 44);
  // With PG at 1 the number in SD is raised to at least 3, here from 2.
  EXPECT_EQ(load<int16_t>(rec(got, 2), 112), 3);
  // A negative angle has a full turn added: -pi / 2 + 2 pi = 3 pi / 2.
  EXPECT_EQ(load<double>(rec(got, 2), 96), 3 * pi / 2);
  // This section has no PG line, so the 1 of the section before still holds and 500 is cut to 180.
  // The next section sets PG to 0 and keeps its 500.
  EXPECT_EQ(load<int16_t>(rec(got, 3), 112), 180);
  EXPECT_EQ(load<int16_t>(rec(got, 4), 112), 500);
  EXPECT_EQ(classof(rec(got, 5)), 6);
  EXPECT_EQ(classof(rec(got, 6)), 9);
  EXPECT_EQ(load<double>(rec(got, 6), 104), 2.5);
  EXPECT_EQ(getbits(rec(got, 6), 0, 10, 10), 1u);
  EXPECT_NE(got.console.find("\r\n\apoint??Work done:    %"), std::string::npos);
}

TEST(TextToDrawing, LineReadingRules) {
  // A value of more than 255 characters goes on as a line of its own; an
  // empty line takes the next line as its value; Ctrl-Z ends the text.
  std::string longtail = "NT:" + std::string(255, 'x') + "PN: 4";
  // The NT value stops after 255 characters, which leaves PN: 4 as a line that WD does not know.
  // The empty line then swallows LF: 9. The section after Ctrl-Z is not read, so two records come
  // out, not three.
  auto got = todrawing("ST:PD\r\nCL:WD\r\n" + longtail + "\r\n\r\nLF: 9\r\nST:PD\r\nCL:LN\r\n\x1A" "ST:PD\r\n");
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.drawing.size(), 2u * recordsize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec(got, 0) + 98)), std::string(29, 'x'));
  EXPECT_NE(got.console.find("unknown line in CL:WD\r\n    PN: 4\r\n"), std::string::npos);
  EXPECT_NE(got.console.find("unknown line in CL:WD\r\n    LF: 9\r\n"), std::string::npos);
  // LF: 9 was taken as a value and not as a key, so LF has the 1 that stands in for a missing
  // number.
  EXPECT_EQ(rec(got, 0)[96], 1);
}

TEST(TextToDrawing, ValueOfExactlyTheLimitEndsItsLine) {
  // The line end right after a full value text is that line's end, not an
  // empty line that would take the next section's start line as its value.
  // (Found by the texttodrawing fuzz target: the drawing lost a record.)
  std::string value(255, 'y'), note(125, 'y');
  auto got = todrawing("ST:SD\r\nNT:" + value + "\r\nST:WD\r\nSN:view\r\nEOF\r\n");
  ASSERT_EQ(got.status, 0) << got.console;
  ASSERT_EQ(got.drawing.size(), 2u * recordsize) << testkit::visible(got.console);
  // SD keeps 125 characters of the 255 that were read.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec(got, 0) + 2)), note);
  EXPECT_EQ(statusof(rec(got, 1)), WINDATA);
  EXPECT_STREQ(reinterpret_cast<const char*>(rec(got, 1) + 34), "view");
  EXPECT_EQ(got.console.find("unknown line"), std::string::npos);

  // And so the drawing's own text reads back to as many records.
  auto text = totext(bytes({first()}) + got.drawing);
  ASSERT_NE(text.text.find("NT:" + note + "\r\n"), std::string::npos);
  // The opening record and the two from the text make three.
  EXPECT_EQ(todrawing(text.text).drawing.size(), 3u * recordsize);
}

TEST(TextToDrawing, FirstLabel) {
  auto bad = todrawing("VR: 54\r\n");
  // The wrong label is quoted in the message, and the run aborts with 255; an empty text fails in
  // the same way, with an empty label.
  EXPECT_EQ(testkit::visible(bad.console),
            testkit::visible("\r\ninvalid file, bad first label: 'VR:'\r\nshould be 'ST:S0' "
                             "\r\n\aProgram aborted\r\nremoving plan.2d"));
  EXPECT_EQ(bad.status, 255);
  auto empty = todrawing("");
  EXPECT_NE(empty.console.find("bad first label: ''"), std::string::npos);
  // EOF is accepted as the first label: the run succeeds with no records, and the section after it
  // is not read.
  auto eof = todrawing("EOF\r\nST:S0\r\n");
  EXPECT_EQ(eof.status, 0);
  EXPECT_EQ(eof.drawing, "");
  // Neither EOF nor a last line end is required: the 2 that ends the text still arrives as the
  // second number of CX, at byte 10.
  auto noeof = todrawing("ST:S1\r\nCX: 1 2");
  EXPECT_EQ(noeof.status, 0);
  EXPECT_EQ(load<double>(rec(noeof, 0), 10), 2.0);
}

TEST(TextToDrawing, MeterCountsSections) {
  // TT makes the total 30 + 10 = 40. Readings come after sections 1, 11 and 21: 100 / 40 = 2, 1100
  // / 40 = 27 and 2100 / 40 = 52, rounded down. The closing 100% comes although only 25 sections
  // were there.
  std::string text = "ST:S0\r\nTT: 30 10 0 0\r\n";
  for (int i = 1; i < 25; ++i) text += "ST:ND\r\n";
  auto got = todrawing(text);
  EXPECT_EQ(testkit::visible(got.console),
            testkit::visible("Work done:    %\b\b\b\b  2%\b\b\b\b 27%\b\b\b\b 52%\b\b\b\b100%\r\n"
                             "Closing Tarvo ascii file...\r\nSaving plan.2d...\r\n"));
}

TEST(TarvoBatch, TwoDrawingsToText) {
  std::string drawing = bytes({first(54, 1)});
  // The pattern matches without regard to case, so B.2D is taken as well, while c.twg is left
  // alone.
  auto got = runin(TARVO_EXE, {"*.2d", "/t"}, {{"a.2d", drawing}, {"B.2D", drawing}, {"c.twg", "x"}});
  EXPECT_EQ(got.run.status, 0);
  EXPECT_NE(got.run.out.find("Drawing file: a.2d to Tarvo ascii file: a.twg\r\n"), std::string::npos);
  EXPECT_NE(got.run.out.find("Drawing file: b.2d to Tarvo ascii file: b.twg\r\n"), std::string::npos);
  EXPECT_NE(got.run.out.find("Saving b.twg...\r\n\r\n"), std::string::npos);
  // The messages show the lower-cased name; the output takes the stem as found.
  EXPECT_EQ(got.files.size(), 5u);
  ASSERT_TRUE(got.files.contains("B.twg"));
  EXPECT_EQ(got.files["a.twg"], got.files["B.twg"]);
}

TEST(TarvoRun, FailingTranslatorRemovesOnlyItsOutput) {
  // A text that fails half-way leaves the earlier drawing of that name intact.
  auto got = runin(TARVO_EXE, {"plan"}, {{"plan.twg", "VR: 54\r\n"}, {"plan.2d", "earlier"}});
  EXPECT_EQ(got.run.status, 255);
  EXPECT_NE(got.run.out.find("\r\n\aProgram aborted\r\nremoving plan.2d"), std::string::npos);
  // The message speaks of removing plan.2d, yet the earlier contents must still be there;
  // comparing the whole map also shows that the failed run left no other file behind.
  EXPECT_EQ(got.files, (std::map<std::string, std::string>{{"plan.twg", "VR: 54\r\n"}, {"plan.2d", "earlier"}}));
}

}  // namespace
