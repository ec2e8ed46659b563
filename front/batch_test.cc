// The batch on many cores against the batch on one: the same console bytes,
// the same files left and the same status, also when a file fails part way
// and when a file's meter depends on the total the file before it left.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "draw2d/gen2d.h"
#include "testkit/harness.h"

namespace {

using testkit::TempDir;
using testkit::visible;

struct Outcome {
  testkit::Run run;
  std::map<std::string, std::string> files;  // every file left, by name
};

Outcome batch(const std::map<std::string, std::string>& files, const std::vector<std::string>& args, int jobs) {
  TempDir dir;
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  Outcome got;
  got.run = testkit::run(TARVO_EXE, args, dir.path(), {{"TARVO_JOBS", std::to_string(jobs)}});
  for (const std::string& name : dir.list()) got.files[name] = dir.read(name);
  return got;
}

// The text of a generated drawing.
std::string text(uint64_t seed, int records) {
  TempDir dir;
  dir.write("d.2d", draw2d::generatedrawing(seed, records));
  EXPECT_EQ(testkit::run(TARVO_EXE, {"d", "/t"}, dir.path()).status, 0);
  return dir.read("d.twg");
}

void expectsame(const Outcome& many, const Outcome& one) {
  EXPECT_EQ(many.run.status, one.run.status);
  EXPECT_EQ(visible(many.run.out), visible(one.run.out));
  ASSERT_EQ(many.files.size(), one.files.size());
  for (const auto& [name, bytes] : one.files) {
    ASSERT_TRUE(many.files.count(name)) << name;
    EXPECT_TRUE(many.files.at(name) == bytes) << name;
  }
}

TEST(Batch, ManyWorkersShowAndLeaveWhatOneDoes) {
  // Texts to drawings: "c" sets the meter total (TT), "d" has none and so
  // shows its meter against c's total; "m" fails (its first label is a key
  // line), and the files after it are translated ahead but never shown.
  std::map<std::string, std::string> texts;
  for (int i = 0; i < 30; ++i) {
    std::string name = (i < 15 ? "a" : "n") + std::to_string(10 + i) + ".twg";
    texts[name] = text(static_cast<uint64_t>(i + 1), 20 + 37 * i);
  }
  texts["c.twg"] = "ST:S0   {0}\r\nTT: 3 0 0 0 0\r\nEOF\r\n";
  // More warnings than a file ahead may hold before its turn: it waits.
  std::string noisy = "ST:S0   {0}\r\n";
  for (int i = 0; i < 12000; ++i) noisy += "ZZ: " + std::to_string(i) + "\r\n";
  texts["b.twg"] = noisy + "EOF\r\n";
  texts["d.twg"] = "ST:S1   {0}\r\nST:S2   {1}\r\nEOF\r\n";
  std::map<std::string, std::string> failing = texts;
  failing["m.twg"] = "VR: 54\r\nEOF\r\n";

  for (const auto& files : {texts, failing}) {
    Outcome one = batch(files, {"*.twg", "/d"}, 1);
    Outcome many = batch(files, {"*.twg", "/d"}, 8);
    expectsame(many, one);
    // d's meter: 1 of c's 3 sections, where 32767 would show 0 %.
    EXPECT_NE(one.run.out.find("Tarvo ascii file: d.twg to Drawing file: d.2d \r\nWork done:    %\b\b\b\b 33%"),
              std::string::npos);
    for (const auto& [name, bytes] : one.files) EXPECT_NE(name.rfind(".tarvo-", 0), 0u) << name;
  }
  Outcome stopped = batch(failing, {"*.twg", "/d"}, 8);
  EXPECT_EQ(stopped.run.status, 255);
  EXPECT_TRUE(stopped.run.out.ends_with("\r\n\aProgram aborted\r\nremoving m.2d")) << visible(stopped.run.out);
  EXPECT_TRUE(stopped.files.count("a24.2d"));
  EXPECT_FALSE(stopped.files.count("m.2d"));
  EXPECT_FALSE(stopped.files.count("n25.2d"));
  EXPECT_EQ(stopped.run.out.find("n25"), std::string::npos);

  // Drawings to text, with a drawing whose first record is bad part way.
  std::map<std::string, std::string> drawings;
  for (int i = 0; i < 24; ++i) {
    drawings["p" + std::to_string(10 + i) + ".2d"] = draw2d::generatedrawing(static_cast<uint64_t>(100 + i), 30 + 51 * i);
  }
  drawings["p22.2d"] = drawings["p22.2d"].substr(128);
  for (const auto& options : {std::vector<std::string>{"*.2d", "/t"}, {"*.2d", "/t", "/l", "/o"}}) {
    expectsame(batch(drawings, options, 6), batch(drawings, options, 1));
  }
}

}  // namespace
