// tarvo as a user runs it: the banner, the options, the names and the run.
#include <gtest/gtest.h>

#include "testkit/harness.h"

namespace {

using testkit::runin;

const std::string banner =
    "DRAWING <---> Tarvo ascii conversion program Version 5.4 Revision 7 \r\n"
    "Copyright (c) 1989.\r\n";

const std::string usage =
    "\r\n"
    "Options:\r\n"
    "  /?  : show this message\r\n"
    "----------\r\n"
    "  /d  : translate to a Drawing or Scene file (default value)\r\n"
    "        format: <Tarvo ascii file> <Drawing file (optional)> /d\r\n"
    "----------\r\n"
    "  /t  : translate to a Tarvo ascii file\r\n"
    "        format: <Drawing file> <Tarvo ascii file (optional)> /t\r\n"
    "----------\r\n"
    "  /2  :   use 2d drawing format (default value)\r\n"
    "  /3  :   use 3d modeling format\r\n"
    "  /s  :   use shade file format\r\n"
    "  /x  :   translate shade file to 2d drawing\r\n"
    "  /l  :   use long Tarvo ascii format (short default)\r\n"
    "  /o  :   override BAD first record error\r\n"
    "\r\n";

const std::string wrongcount = "\r\n\aIllegal number of parameters";
const std::string illegal = "\r\n\aIllegal parameter";

struct LineCase {
  std::vector<std::string> args;
  std::string out;
  int status;
};

TEST(TarvoCommandLine, ParseOutcomes) {
  const LineCase cases[] = {
      {{}, banner + wrongcount, 255},
      {{"/?"}, banner + usage, 255},
      {{"plan", "/z"}, banner + illegal, 255},
      {{"/z", "plan"}, banner + wrongcount, 255},
      {{"a", "b", "c"}, banner + wrongcount, 255},
      {{"plan", "/D"}, banner + illegal, 255},
      {{"plan", "/T"}, banner + illegal, 255},
      {{"plan", "/L"}, banner + illegal, 255},
      {{"plan", "/"}, banner + illegal, 255},
      {{"plan", "-"}, banner + illegal, 255},
      {{"/?", "/?"}, banner + usage + usage, 255},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, c.args, {});
    EXPECT_EQ(testkit::visible(got.run.out), testkit::visible(c.out)) << c.args.size();
    EXPECT_EQ(got.run.status, c.status);
    EXPECT_TRUE(got.files.empty());
  }
}

// Which mode runs shows in its opening message; a missing input stops every
// mode right after it, so the options can be checked without translators.
struct ModeCase {
  std::vector<std::string> args;
  std::string opening;
};

TEST(TarvoCommandLine, OptionsChooseTheMode) {
  const ModeCase cases[] = {
      {{"plan"}, "Tarvo ascii file: plan.twg to Drawing file: plan.2d \r\n"},
      {{"plan", "/t"}, "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n"},
      {{"plan", "-t"}, "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n"},
      {{"plan", "/tx"}, "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n"},
      {{"/t", "/d", "plan"}, "Tarvo ascii file: plan.twg to Drawing file: plan.2d \r\n"},
      {{"/x", "/3", "plan"}, "Shade file: plan.shd to Drawing file: plan.2d\r\n"},
      {{"plan", "/3"}, "Tarvo ascii file: plan.twg to Scene file: plan.3d \r\n"},
      {{"plan", "/t", "/3"}, "Scene file: plan.3d to Tarvo ascii file: plan.twg\r\n"},
      {{"plan", "/s"}, "Tarvo ascii file: plan.twg to Shade file: plan.shd \r\n"},
      {{"plan", "/s", "/t"}, "Shade file: plan.shd to Tarvo ascii file: plan.twg\r\n"},
      {{"plan", "out", "/t"}, "Drawing file: plan.2d to Tarvo ascii file: out.twg\r\n"},
      {{"w/plan", "/t"}, "Drawing file: w/plan.2d to Tarvo ascii file: w/plan.twg\r\n"},
      {{"w\\plan", "k\\plan.2d"}, "Tarvo ascii file: w\\plan.twg to Drawing file: k\\plan.2d \r\n"},
      {{"w/plan.dwg", "x.txt", "/t", "/l", "/o", "/2"},
       "Drawing file: w/plan.dwg to Tarvo ascii file: w/x.txt\r\n"},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, c.args, {});
    ASSERT_EQ(got.run.out.substr(0, banner.size()), banner);
    std::string rest = got.run.out.substr(banner.size());
    EXPECT_EQ(testkit::visible(rest.substr(0, c.opening.size())), testkit::visible(c.opening))
        << c.args[0];
    EXPECT_NE(rest.find(" file not found\r\n\aProgram aborted\r\n"), std::string::npos) << rest;
    EXPECT_EQ(got.run.status, 255);
  }
}

TEST(TarvoRun, UsageWithANameStillTranslates) {
  auto got = runin(TARVO_EXE, {"/?", "plan"}, {});
  EXPECT_EQ(got.run.out.substr(0, banner.size() + usage.size()), banner + usage);
  EXPECT_NE(got.run.out.find("Tarvo ascii file: plan.twg to Drawing file: plan.2d"), std::string::npos);
}

TEST(TarvoRun, MissingInputLeavesTheOutputAlone) {
  auto got = runin(TARVO_EXE, {"plan", "/t"}, {{"plan.twg", "precious"}});
  EXPECT_EQ(testkit::visible(got.run.out),
            testkit::visible(banner + "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n"
                                      "\aplan.2d file not found\r\n\aProgram aborted\r\n"));
  EXPECT_EQ(got.run.status, 255);
  EXPECT_EQ(got.files, (std::map<std::string, std::string>{{"plan.twg", "precious"}}));
}

TEST(TarvoRun, SameNameIsRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"a/plan.2d", "b/plan.2d", "/t"},
      {"plan.twg", "plan.twg"},
  };
  for (const auto& args : cases) {
    auto got = runin(TARVO_EXE, args, {{"a/plan.2d", "x"}, {"b/plan.2d", "y"}, {"plan.twg", "z"}});
    EXPECT_NE(got.run.out.find("Cannot translate to file of the same name.\r\n\aProgram aborted\r\n"),
              std::string::npos)
        << got.run.out;
    EXPECT_EQ(got.run.out.find("removing"), std::string::npos);
    EXPECT_EQ(got.run.status, 255);
    EXPECT_EQ(got.files.size(), 3u);
  }
}

TEST(TarvoRun, TwoNamesOfOneFileAreRefused) {
  testkit::TempDir dir;
  dir.write("plan.2d", "drawing");
  ASSERT_EQ(symlink("plan.2d", dir.at("link.twg").c_str()), 0);
  auto got = testkit::run(TARVO_EXE, {"plan", "link", "/t"}, dir.path());
  EXPECT_NE(got.out.find("Cannot translate to file of the same name."), std::string::npos) << got.out;
  EXPECT_EQ(got.status, 255);
  EXPECT_EQ(dir.read("plan.2d"), "drawing");
}

TEST(TarvoRun, BatchWithNothingMatchingEndsSilently) {
  auto got = runin(TARVO_EXE, {"*.2d", "/t"}, {{"a.twg", "x"}});
  EXPECT_EQ(got.run.out, banner);
  EXPECT_EQ(got.run.status, 0);
}

TEST(TarvoRun, LongNamesAreNeverCut) {
  std::string name(300, 'n');
  auto got = runin(TARVO_EXE, {name, "/t"}, {});
  EXPECT_NE(got.run.out.find("Drawing file: " + name + ".2d to Tarvo ascii file: " + name + ".twg"),
            std::string::npos);
  EXPECT_NE(got.run.out.find("\a" + name + ".2d file not found"), std::string::npos);
}

// --help and --version alone answer with status 0 and a line end at the
// end; beside anything else --help is the illegal option it always was.
TEST(TarvoCommandLine, HelpAndVersionAlone) {
  const LineCase cases[] = {
      {{"--help"}, banner + usage, 0},
      {{"--version"}, std::string("tarvo ") + TARVO_VERSION + "\n", 0},
      {{"--help", "plan"}, banner + wrongcount, 255},
      {{"plan", "--version"}, banner + illegal, 255},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, c.args, {});
    EXPECT_EQ(testkit::visible(got.run.out), testkit::visible(c.out)) << c.args[0];
    EXPECT_EQ(got.run.status, c.status) << c.args[0];
    EXPECT_TRUE(got.files.empty());
  }
}

}  // namespace
