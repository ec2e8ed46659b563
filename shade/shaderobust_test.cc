// Random and damaged shade files and texts: every one gets a translation or
// the program's own message, never a crash (the sanitizer builds report
// overruns on standard error). SHADE_ROBUST_CASES sets the number of cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "shade/genshade.h"
#include "testkit/harness.h"

namespace {

using testkit::runin;
using testkit::visible;

// A setting that does not begin with a number reads as 0, and both tests then run no case.
int cases() {
  const char* n = std::getenv("SHADE_ROBUST_CASES");
  return n != nullptr ? std::atoi(n) : 60;
}

// A generated file cut at any byte and with a few bytes changed, or bytes
// that were never a shade file.
std::string damagedshade(std::mt19937_64& random) {
  std::string file;
  if (random() % 4 == 0) {
    file.resize(random() % 300);
    for (char& c : file) c = static_cast<char>(random());
    return file;
  }
  file = shade::generateshade(random(), 2 + random() % 60, 1 + static_cast<int>(random() % 12));
  // The + 1 lets the cut keep the whole file as well as nothing; most cuts fall inside a record.
  file.resize(random() % (file.size() + 1));
  // The check for an empty file also keeps the modulus below from being zero.
  for (int flips = static_cast<int>(random() % 4); flips > 0 && !file.empty(); --flips) {
    file[random() % file.size()] = static_cast<char>(random());
  }
  return file;
}

std::string damagedtext(std::mt19937_64& random, std::string text) {
  // A plain array, not a string literal, so sizeof counts exactly the listed characters, the 0
  // among them, and no terminator.
  static const char noise[] = {'\r', '\n', '\t', 26, 0, ' ', ':', '-', '.', 'e', 'P', 'Y', 'T', 'S', 'C', '9', 'x'};
  text.resize(random() % (text.size() + 1));
  for (int changes = static_cast<int>(random() % 6); changes > 0; --changes) {
    // A position equal to the size is past the last character: nothing can be replaced there, so
    // the character is appended.
    size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    char c = random() % 3 == 0 ? static_cast<char>(random()) : noise[random() % sizeof noise];
    if (random() % 2 == 0 && at < text.size()) {
      text[at] = c;
    } else {
      text.insert(at, 1, c);
    }
  }
  // 300 to 599 copies of one digit, more than the 255 characters a value can hold, so the reader
  // has to split the line.
  if (random() % 5 == 0) text += std::string(300 + random() % 300, static_cast<char>('0' + random() % 10));
  return text;
}

uint16_t word(const std::string& file, size_t at) {
  uint16_t v;
  std::memcpy(&v, file.data() + at, 2);
  return v;
}

// The fixed seed gives the same cases on each run, so the case number in a failure is enough to
// find the file again.
TEST(ShadeRobust, DamagedShadeFilesTranslate) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < cases(); ++i) {
    std::string shade = damagedshade(random);
    auto text = runin(TARVO_EXE, {"plan", "/t", "/s"}, {{"plan.shd", shade}});
    ASSERT_EQ(text.run.status, 0) << "case " << i << visible(text.run.out);
    EXPECT_EQ(text.run.err, "") << "case " << i;
    const std::string& t = text.files["plan.twg"];
    // This holds for an empty file too: its header is translated as zeros.
    EXPECT_TRUE(t.starts_with("ST:SHD\r\nSC: ") && t.ends_with("\r\nEOF\r\n")) << "case " << i;

    auto drawing = runin(TARVO_EXE, {"plan", "/x"}, {{"plan.shd", shade}});
    ASSERT_EQ(drawing.run.status, 0) << "case " << i << visible(drawing.run.out);
    EXPECT_EQ(drawing.run.err, "") << "case " << i;
    const std::string& d = drawing.files["plan.2d"];
    ASSERT_EQ(d.size() % 128, 0u);
    ASSERT_GE(d.size(), 7u * 128);
    EXPECT_EQ(word(d, 2), 54);
    // The word at byte 6 counts the 128-byte records after the first seven, modulo 65536: a
    // drawing of 9 records holds 2.
    EXPECT_EQ(word(d, 6), static_cast<uint16_t>(d.size() / 128 - 7)) << "case " << i;

    // The text made from any shade file reads back.
    auto back = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", t}});
    ASSERT_EQ(back.run.status, 0) << "case " << i;
    // Only whole records are asked for, not the same bytes: a short final record comes back
    // completed with zeros, so 13 bytes return as 16.
    EXPECT_EQ(back.files["plan.shd"].size() % 8, 0u);
  }
}

TEST(ShadeRobust, DamagedTextsTranslateOrAreRefused) {
  std::mt19937_64 random(77);
  for (int i = 0; i < cases(); ++i) {
    std::string shade = shade::generateshade(random(), 2 + random() % 40);
    auto made = runin(TARVO_EXE, {"plan", "/t", "/s"}, {{"plan.shd", shade}});
    ASSERT_EQ(made.run.status, 0);
    std::string text = damagedtext(random, made.files["plan.twg"]);
    auto got = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", text}});
    EXPECT_EQ(got.run.err, "") << "case " << i;
    if (got.run.status == 0) {
      EXPECT_EQ(got.files["plan.shd"].size() % 8, 0u) << "case " << i;
    } else {
      // The one refusal accepted is that of a bad first label, and it must leave no shade file
      // behind. Damage further on has to translate.
      EXPECT_EQ(got.run.status, 255) << "case " << i;
      EXPECT_NE(got.run.out.find("invalid file, bad first label"), std::string::npos)
          << "case " << i << visible(got.run.out);
      EXPECT_FALSE(got.files.contains("plan.shd"));
    }
  }
}

}  // namespace
