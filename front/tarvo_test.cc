// tarvo as a user runs it: the banner, the options, the names and the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "testkit/harness.h"

namespace {

using testkit::runin;

// The expected outputs below start with these bytes, but for that of --version alone. The blank
// before the first CR LF is part of the comparison.
const std::string banner =
    "DRAWING <---> Tarvo ascii conversion program Version 5.4 Revision 7 \r\n"
    "Copyright (c) 1989.\r\n";

// Shown once for each /? on the command line, so two of them print it twice.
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

// Neither message ends with a line end, and ParseOutcomes compares the whole output, so one added
// by the program would fail there.
const std::string wrongcount = "\r\n\aIllegal number of parameters";
const std::string illegal = "\r\n\aIllegal parameter";

struct LineCase {
  std::vector<std::string> args;
  // In the tests of the command line this is the whole output; NamesOfAnotherKindAreRefused keeps
  // only the part between the banner and the abort lines here.
  std::string out;
  int status;
};

// The order of the arguments decides the message: an unknown option after a name is an illegal
// parameter, while one before the name gives the wrong count. Option letters count in lower case
// only, and a lone / or - after a name is illegal too.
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
    // The run starts with no files, so a file found here would have been made by a command line
    // that was refused.
    EXPECT_TRUE(got.files.empty());
  }
}

// Which mode runs shows in its opening message; a missing input stops every
// mode right after it, so the options can be checked without translators.
struct ModeCase {
  std::vector<std::string> args;
  // Compared as a prefix of what follows the banner; the lines of the missing input come after it.
  std::string opening;
};

// The cases fix how options combine. A dash serves as well as a slash, and only the first letter
// after it counts: /tx is /t. Of /t and /d the later one wins, and options may stand before the
// name. With /x the run goes from shade to drawing even beside /3. An output without a directory
// takes the input's: w/plan.dwg with x.txt gives w/x.txt. A blank precedes the line end only in
// the modes that translate from text.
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
    // An assertion that ends the test, since the substr after it throws when the output is shorter
    // than the banner.
    ASSERT_EQ(got.run.out.substr(0, banner.size()), banner);
    std::string rest = got.run.out.substr(banner.size());
    EXPECT_EQ(testkit::visible(rest.substr(0, c.opening.size())), testkit::visible(c.opening))
        << c.args[0];
    // No case has an input file, so each one must end with these lines and the failure status,
    // whichever mode it chose.
    EXPECT_NE(rest.find(" file not found\r\n\aProgram aborted\r\n"), std::string::npos) << rest;
    EXPECT_EQ(got.run.status, 255);
  }
}

// With a name beside it, /? does not end the program: the usage comes right after the banner, then
// the run goes on in the default mode, from text to drawing.
TEST(TarvoRun, UsageWithANameStillTranslates) {
  auto got = runin(TARVO_EXE, {"/?", "plan"}, {});
  EXPECT_EQ(got.run.out.substr(0, banner.size() + usage.size()), banner + usage);
  EXPECT_NE(got.run.out.find("Tarvo ascii file: plan.twg to Drawing file: plan.2d"), std::string::npos);
}

// The input has to be opened before anything is done to the output. In the other order a mistyped
// name would cost the user the text that stands under the output's name.
TEST(TarvoRun, MissingInputLeavesTheOutputAlone) {
  auto got = runin(TARVO_EXE, {"plan", "/t"}, {{"plan.twg", "precious"}});
  EXPECT_EQ(testkit::visible(got.run.out),
            testkit::visible(banner + "Drawing file: plan.2d to Tarvo ascii file: plan.twg\r\n"
                                      "\aplan.2d file not found\r\n\aProgram aborted\r\n"));
  EXPECT_EQ(got.run.status, 255);
  EXPECT_EQ(got.files, (std::map<std::string, std::string>{{"plan.twg", "precious"}}));
}

// Names are compared without their directories: a/plan.2d and b/plan.2d are two files, yet the run
// is refused. Both cases also give an output of another kind, so the message shows that the check
// for the same name comes first.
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
    // The refusal comes before there is a partial output; a removal here would hit a file that the
    // user already had.
    EXPECT_EQ(got.run.out.find("removing"), std::string::npos);
    EXPECT_EQ(got.run.status, 255);
    EXPECT_EQ(got.files.size(), 3u);
  }
}

// Here the names differ in stem and extension, plan.2d and link.twg, but the link leads back to
// the input. Comparing names cannot show that, so the run has to look at the files themselves.
TEST(TarvoRun, TwoNamesOfOneFileAreRefused) {
  testkit::TempDir dir;
  dir.write("plan.2d", "drawing");
  ASSERT_EQ(symlink("plan.2d", dir.at("link.twg").c_str()), 0);
  auto got = testkit::run(TARVO_EXE, {"plan", "link", "/t"}, dir.path());
  EXPECT_NE(got.out.find("Cannot translate to file of the same name."), std::string::npos) << got.out;
  EXPECT_EQ(got.status, 255);
  // Writing through the link would have replaced the drawing while it was being read.
  EXPECT_EQ(dir.read("plan.2d"), "drawing");
}

// The directory holds only a.twg, so the listing for *.2d is empty and the first index already
// yields no job. That counts as success: status 0 and no line after the banner.
TEST(TarvoRun, BatchWithNothingMatchingEndsSilently) {
  auto got = runin(TARVO_EXE, {"*.2d", "/t"}, {{"a.twg", "x"}});
  EXPECT_EQ(got.run.out, banner);
  EXPECT_EQ(got.run.status, 0);
}

// With 300 letters the name is longer than the 255 bytes that common file systems allow, so the
// input cannot be found. Both the opening and the error must still show it whole.
TEST(TarvoRun, LongNamesAreNeverCut) {
  std::string name(300, 'n');
  auto got = runin(TARVO_EXE, {name, "/t"}, {});
  EXPECT_NE(got.run.out.find("Drawing file: " + name + ".2d to Tarvo ascii file: " + name + ".twg"),
            std::string::npos);
  EXPECT_NE(got.run.out.find("\a" + name + ".2d file not found"), std::string::npos);
}

TEST(TarvoRun, NamesOfAnotherKindAreRefused) {
  // Nothing is opened, so the files need not hold what their names say.
  const std::map<std::string, std::string> files = {
      {"a.2d", "drawing a"}, {"b.2d", "drawing b"}, {"a.twg", "text a"}, {"b.twg", "text b"}, {"a.SHD", "shade"}};
  // The check reads the completed names: a.SHD with /t is refused as an input because the mode
  // wants a drawing, and .SHD counts as .shd. In the last case both names are of another kind, and
  // only the input is reported.
  const LineCase cases[] = {
      // What the shell makes of "tarvo *.2d /t" and "tarvo *.twg" over two files.
      {{"a.2d", "b.2d", "/t"},
       "Drawing file: a.2d to Tarvo ascii file: b.2d\r\nCannot translate to a file of another kind.", 255},
      {{"a.twg", "b.twg"}, "Tarvo ascii file: a.twg to Drawing file: b.twg \r\nCannot translate to a file of another kind.",
       255},
      {{"a.twg", "b.SHD", "/3"},
       "Tarvo ascii file: a.twg to Scene file: b.SHD \r\nCannot translate to a file of another kind.", 255},
      {{"a.SHD", "/t"}, "Drawing file: a.SHD to Tarvo ascii file: a.twg\r\nCannot translate from a file of another kind.",
       255},
      // The input is looked at first.
      {{"a.2d", "b.twg", "/x"}, "Shade file: a.2d to Drawing file: b.twg\r\nCannot translate from a file of another kind.",
       255},
  };
  for (const LineCase& c : cases) {
    auto got = runin(TARVO_EXE, c.args, files);
    EXPECT_EQ(testkit::visible(got.run.out), testkit::visible(banner + c.out + "\r\n\aProgram aborted\r\n"));
    EXPECT_EQ(got.run.status, c.status);
    // Comparing contents as well as names shows that an output already there, such as a.twg beside
    // a.SHD, was neither emptied nor replaced.
    EXPECT_EQ(got.files, files);
  }
  // Any other extension, in any letter case, and the kind's own in another
  // case are names like any.
  const std::string text = "ST:S0   {0}\r\nEOF\r\n";
  // The extension .dwg belongs to none of the four kinds and so passes; .2D is the drawing's own
  // in capitals.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"p.TWG", "p.dwg"}, {"p.TWG", "P.2D"}}) {
    auto got = runin(TARVO_EXE, args, {{"p.TWG", text}});
    EXPECT_EQ(got.run.status, 0) << testkit::visible(got.run.out);
    // The input and the new output.
    EXPECT_EQ(got.files.size(), 2u);
  }
}

// The first label of the text decides whether it fits the mode. A label of one of the other two
// kinds aborts the run, and the message gives both the label found and the one expected.
TEST(TarvoRun, ATextOfAnotherKindIsNotRead) {
  struct Case {
    std::string first;  // the text's first line
    std::vector<std::string> args;
    // The label is what the message quotes: it stops before a blank, a tab, the line end or the
    // byte 0x1A, so "ST:SHD\t{0}" gives ST:SHD. The hint keeps the blank after its closing quote.
    std::string output, opening, label, hint;
  };
  const std::string todrawing = "Tarvo ascii file: plan.twg to Drawing file: plan.2d \r\n";
  const std::string toscene = "Tarvo ascii file: plan.twg to Scene file: plan.3d \r\n";
  const std::string toshade = "Tarvo ascii file: plan.twg to Shade file: plan.shd \r\n";
  const Case cases[] = {
      {"ST:3S0   {0}", {"plan"}, "plan.2d", todrawing, "ST:3S0", "should be 'ST:S0' "},
      {"ST:SHD   {0}", {"plan"}, "plan.2d", todrawing, "ST:SHD", "should be 'ST:S0' "},
      {"ST:S0   {0}", {"plan", "/3"}, "plan.3d", toscene, "ST:S0", "should be 'ST:3S0' "},
      {"ST:SHD\t{0}", {"plan", "/3"}, "plan.3d", toscene, "ST:SHD", "should be 'ST:3S0' "},
      {"ST:S0", {"plan", "/s"}, "plan.shd", toshade, "ST:S0", "should be 'ST:SHD' "},
      {"ST:3S0\x1a", {"plan", "/s"}, "plan.shd", toshade, "ST:3S0", "should be 'ST:SHD' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // A file already stands under the output's name, to show what a failed run does to it.
    std::map<std::string, std::string> files = {{"plan.twg", c.first + "\r\nEOF\r\n"}, {c.output, "a good file"}};
    auto got = runin(TARVO_EXE, c.args, files);
    EXPECT_EQ(testkit::visible(got.run.out),
              testkit::visible(banner + c.opening + "\r\ninvalid file, bad first label: '" + c.label + "'\r\n" + c.hint +
                               "\r\n\aProgram aborted\r\nremoving " + c.output));
    EXPECT_EQ(got.run.status, 255);
    // The last message speaks of removing the output, but what must go is only the partial one:
    // the earlier file keeps its contents.
    EXPECT_EQ(got.files, files);
  }
  // Its own first section, or a section of any other name, is read as before.
  for (const char* first : {"ST:S0   {0}", "ST:S1   {1}", "ST:3S0X {0}", "ST: S0"}) {
    // The whole label is compared, not its beginning: ST:3S0X starts like a scene's label and is
    // still read, and so is ST: S0 with its blank.
    auto got = runin(TARVO_EXE, {"plan"}, {{"plan.twg", std::string(first) + "\r\nEOF\r\n"}});
    EXPECT_EQ(got.run.status, 0) << first << testkit::visible(got.run.out);
    EXPECT_EQ(got.run.out.find("bad first label"), std::string::npos) << first;
  }
}

// Runs `program` (tarvo unless named) in `dir` with its standard output on
// a terminal (raw, so that the bytes arrive as written) and returns them.
std::string onterminal(const std::string& dir, const std::vector<std::string>& args,
                       const char* program = TARVO_EXE) {
  struct termios raw = {};
  // Without raw mode the terminal would turn each LF into CR LF on the way out, and the comparison
  // of sizes with the piped run would fail.
  cfmakeraw(&raw);
  int master = -1, slave = -1;
  // This text matches none of the expected outputs, so a machine without terminals fails the tests
  // instead of passing them unnoticed.
  if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return "(no terminal)";
  // The casts only satisfy the signature of execv. The pointers lead into args and program, which
  // outlive the call, and the list must end with a null.
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // Only standard output becomes the terminal; input and errors go to /dev/null, so neither can
    // mix into the bytes read back.
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(slave, 1);
    dup2(null, 2);
    // The child leaves by _exit, so that it neither flushes buffers copied from the test process
    // nor runs its exit handlers. The parent drops the status: a failed start shows as missing
    // output.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(program, argv.data());
    _exit(127);
  }
  // The parent must give up its copy of this end. While one is open, the read below would wait for
  // more instead of reporting the end, and the test would hang.
  close(slave);
  std::string out;
  char chunk[4096];
  // The terminal reports EIO once the program has closed its end.
  for (ssize_t got; (got = read(master, chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<size_t>(got));
  close(master);
  // Waiting comes after the reading: a program with more output than the terminal buffers would
  // block in its write, and a parent already waiting would never drain it.
  waitpid(child, nullptr, 0);
  return out;
}

TEST(TarvoRun, ControlBytesOfNamesAreMaskedOnATerminal) {
  testkit::TempDir dir;
  // The literal is split after \x07 because the b that follows is a hex digit and would be taken
  // into the escape.
  const std::string name = "a\x1b]0;x\x07" "b\rc\x7f";
  // One question mark for each control byte (ESC, BEL, CR and DEL), so both forms have eleven
  // bytes; the printable rest of the sequence stays.
  const std::string masked = "a?]0;x?b?c?";
  dir.write(name + ".twg", "ST:S0   {0}\r\nEOF\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;  // with @ for the name
  };
  // The first case translates the file written above; the second puts an x before the name, which
  // no file has, and so reaches the error message.
  const Case cases[] = {
      {{name}, "Tarvo ascii file: @.twg to Drawing file: @.2d \r\n"},
      {{"x" + name, "/t"}, "Drawing file: x@.2d to Tarvo ascii file: x@.twg\r\n\ax@.2d file not found\r\n\aProgram aborted\r\n"},
  };
  for (const Case& c : cases) {
    auto with = [&](const std::string& shown) {
      std::string out = c.out;
      // Ends because neither form of the name contains an @ itself.
      for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, shown);
      return out;
    };
    std::string shown = onterminal(dir.path(), c.args);
    // The same arguments through a pipe, where the name must arrive with its bytes unchanged for
    // whatever reads it.
    std::string piped = testkit::run(TARVO_EXE, c.args, dir.path()).out;
    EXPECT_TRUE(shown.starts_with(banner + with(masked))) << testkit::visible(shown);
    EXPECT_TRUE(piped.starts_with(banner + with(name))) << testkit::visible(piped);
    // Besides the names, the same bytes: line ends, bells, the meter.
    EXPECT_EQ(shown.size(), piped.size());
  }
  // The translated file's closing lines name it masked too.
  EXPECT_NE(onterminal(dir.path(), {name, "y.2d"}).find("Saving y.2d...\r\n"), std::string::npos);
  // Without a second name the output takes the input's, so the saving line has control bytes to
  // mask.
  EXPECT_NE(onterminal(dir.path(), {name}).find("\r\nSaving " + masked + ".2d...\r\n"), std::string::npos);
  // upgrade names its files masked too, one named and those a batch finds.
  dir.write("old/" + name + ".2d", "");
  // The z makes a name that is not there, which brings out the error message.
  EXPECT_NE(onterminal(dir.path(), {"z" + name + ".2d"}, UPGRADE_EXE).find("Cannot open the file z" + masked + ".2d\r\n"),
            std::string::npos);
  EXPECT_NE(onterminal(dir.path(), {"old/*.2d"}, UPGRADE_EXE).find("Converting old/" + masked + ".2d\r\n"),
            std::string::npos);
  // Through a pipe, upgrade too leaves the name as it is.
  EXPECT_NE(testkit::run(UPGRADE_EXE, {"old/*.2d"}, dir.path()).out.find("Converting old/" + name + ".2d\r\n"),
            std::string::npos);
}

// --help and --version alone answer with status 0 and a line end at the
// end; beside anything else --help is the illegal option it always was.
TEST(TarvoCommandLine, HelpAndVersionAlone) {
  // Alone, --help gives status 0 where /? gives 255. The line of --version has no banner before it
  // and ends with a bare LF. Beside a name the order decides as for an unknown option: before it
  // the count is wrong, after it the parameter is illegal.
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
