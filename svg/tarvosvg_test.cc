// tarvosvg as a user runs it: names, options, messages and exit statuses,
// outputs that replace nothing until they are whole, and the pictures of the
// samples checked by a real XML parser and a real renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "shade/sampleshade.h"
#include "svg/svgcheck.h"
#include "svg/svgtest.h"
#include "testkit/harness.h"

namespace {

using testkit::run;
using testkit::TempDir;

// The build passes in the program's path, and each test runs that program as a child process in a
// directory of its own.
const std::string exe = TARVOSVG_EXE;

TEST(Tarvosvg, EachInputGivesItsPictureBesideIt) {
  TempDir dir;
  dir.mkdir("plans");
  dir.write("plans/sample.2d", draw2d::sampledrawing());
  // The upper-case extension checks that names are matched without regard to case, and that .SHD
  // is replaced by .svg rather than kept in front of it.
  dir.write("picture.SHD", shade::sampleshade());
  auto got = run(exe, {"plans/sample.2d", "picture.SHD"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "");
  // Comparing whole listings also catches files that should not be there, such as a temporary one
  // left behind.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"picture.SHD", "picture.svg", "plans/"}));
  EXPECT_EQ(dir.list("plans"), (std::vector<std::string>{"sample.2d", "sample.svg"}));
  svgcheck::Document drawing(dir.read("plans/sample.svg")), shade(dir.read("picture.svg"));
  ASSERT_TRUE(drawing.ok()) << drawing.error();
  ASSERT_TRUE(shade.ok()) << shade.error();
  EXPECT_EQ(drawing.value("//s:g[@id='drawing']//s:text"), "Sample drawing");
  EXPECT_EQ(shade.count("//s:polygon"), 5);
}

TEST(Tarvosvg, DashOWritesWhereItSaysAndDashToStandardOutput) {
  TempDir dir;
  dir.write("plan.2d", draw2d::sampledrawing());
  auto tostdout = run(exe, {"-o", "-", "plan.2d"}, dir.path());
  EXPECT_EQ(tostdout.status, 0) << tostdout.err;
  EXPECT_TRUE(tostdout.out.starts_with("<?xml")) << tostdout.out.substr(0, 100);
  EXPECT_TRUE(tostdout.out.ends_with("</svg>\n"));
  // With "-" as output no picture may appear beside the input as well.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.2d"}));
  // Four spellings of the same request: the option before and after the input, its value attached
  // or separate, and "--" ending the options. The picture must be byte for byte the one from
  // standard output.
  for (std::vector<std::string> args : {std::vector<std::string>{"-o", "a.svg", "plan.2d"},
                                        {"plan.2d", "-oa.svg"}, {"--output=a.svg", "plan.2d"},
                                        {"--output", "a.svg", "--", "plan.2d"}}) {
    auto got = run(exe, args, dir.path());
    EXPECT_EQ(got.status, 0) << args[0] << got.err;
    EXPECT_EQ(dir.read("a.svg"), tostdout.out) << args[0];
    // Without this, a spelling that writes nothing would pass on the file left by the round
    // before.
    std::filesystem::remove(dir.at("a.svg"));
  }
}

TEST(Tarvosvg, HelpVersionAndMistakesOnTheCommandLine) {
  TempDir dir;
  auto help = run(exe, {"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tarvosvg [--markers] [-o OUT] FILE...\n")) << help.out;
  // Help wins over the unknown option that follows it, so --bogus must not be complained of.
  EXPECT_EQ(run(exe, {"-h", "--bogus"}, dir.path()).out, help.out);
  auto version = run(exe, {"--version"}, dir.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tarvosvg " TARVO_VERSION "\n");
  EXPECT_EQ(run(exe, {"-V"}, dir.path()).out, version.out);

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The long spelling with an empty value is reported under the short name -o, as the last row
  // shows. No row may create a file, which the listing after the loop checks.
  const Case cases[] = {
      {{}, "no input file"},
      {{"-o", "out.svg", "a.2d", "b.2d"}, "-o takes a single input file"},
      {{"-x", "a.2d"}, "unknown option '-x'"},
      {{"a.2d", "-o"}, "option '-o' needs a file name"},
      {{"--output=", "a.2d"}, "option '-o' needs a file name"},
  };
  for (const Case& c : cases) {
    auto got = run(exe, c.args, dir.path());
    EXPECT_EQ(got.status, 1) << c.message;
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "tarvosvg: " + c.message + "\nTry 'tarvosvg --help' for more information.\n");
  }
  EXPECT_EQ(dir.list(), std::vector<std::string>{});
}

// One failure makes the status 1, yet good.2d, the last argument, still gets its picture. The
// messages come in the order of the arguments.
TEST(Tarvosvg, AnInputThatFailsIsNamedAndTheOthersAreStillRendered) {
  TempDir dir;
  dir.write("good.2d", draw2d::sampledrawing());
  dir.write("bad.twg", "VR: 54\r\nEOF\r\n");
  dir.write("notes.txt", "text");
  // A directory with a drawing's extension gets past the check of the name, so it must be refused
  // when it is opened.
  dir.mkdir("folder.2d");
  auto got = run(exe, {"missing.2d", "bad.twg", "notes.txt", "folder.2d", "good.2d"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err,
            "tarvosvg: missing.2d: No such file or directory\n"
            "tarvosvg: bad.twg: not an interchange text: its first line is no section start\n"
            "tarvosvg: notes.txt: cannot tell what it holds: the name must end in .2d, .shd or .twg\n"
            "tarvosvg: folder.2d: not a regular file\n");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"bad.twg", "folder.2d/", "good.2d", "good.svg", "notes.txt"}));
}

// Both plan.2d and plan.shd lead to plan.svg. The file from before the run may be replaced, but a
// picture made by this run may not, even when the same input is given twice.
TEST(Tarvosvg, APictureOfTheRunIsNeverReplacedByTheNext) {
  TempDir dir;
  dir.write("plan.2d", draw2d::sampledrawing());
  dir.write("plan.shd", shade::sampleshade());
  dir.write("plan.svg", "earlier");
  // The "./" makes the two output names differ as strings, so a plain comparison of names would
  // miss the clash.
  auto got = run(exe, {"plan.2d", "./plan.shd", "plan.2d"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err,
            "tarvosvg: ./plan.shd: its picture ./plan.svg would replace that of plan.2d; give it another name with -o\n"
            "tarvosvg: plan.2d: its picture plan.svg would replace that of plan.2d; give it another name with -o\n");
  // The title names the input that was drawn, which proves that the first picture stayed.
  EXPECT_EQ(svgcheck::Document(dir.read("plan.svg")).value("/s:svg/s:title"), "plan.2d");
}

TEST(Tarvosvg, WarningsOnStandardErrorWithSuccess) {
  TempDir dir;
  // One object with a NaN, followed by twenty zero bytes that are too few for a record: each gives
  // its own warning, and neither changes the status.
  std::string drawing = svgtest::Drawing().picture(draw2d::LINEO, {"IN: 0 0", "DL: 1 1"}, 28, NAN).bytes();
  dir.write("plan.2d", drawing + std::string(20, '\0'));
  auto got = run(exe, {"plan.2d"}, dir.path());
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err,
            "tarvosvg: plan.2d: warning: 1 object not drawn: a coordinate is not a number, infinite or beyond 1e15\n"
            "tarvosvg: plan.2d: warning: the file ends in a short record, completed with zeros\n");
  // The cut falls inside a record and also loses the end record, hence two warnings for one cause.
  dir.write("cut.shd", shade::sampleshade().substr(0, 60));
  got = run(exe, {"cut.shd"}, dir.path());
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err,
            "tarvosvg: cut.shd: warning: the file ends in a short record, completed with zeros\n"
            "tarvosvg: cut.shd: warning: the shade file ends before its end record\n");
}

TEST(Tarvosvg, AFailedRunLeavesTheEarlierPictureAndNoTemporaryFile) {
  TempDir dir;
  dir.write("plan.twg", "VR: 54\r\nEOF\r\n");
  dir.write("plan.svg", "earlier");
  auto got = run(exe, {"plan.twg"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(dir.read("plan.svg"), "earlier");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.svg", "plan.twg"}));

  // A full disk: the first write of the output fails.
  dir.write("plan.2d", draw2d::sampledrawing());
  // The fault is injected through the environment, so no full disk is needed. The earlier picture
  // must survive even though -o names it outright.
  got = run(exe, {"-o", "plan.svg", "plan.2d"}, dir.path(), {{"TARVO_FAULT", "write:1:28"}});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "tarvosvg: plan.2d: cannot write plan.svg: No space left on device\n");
  EXPECT_EQ(dir.read("plan.svg"), "earlier");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"plan.2d", "plan.svg", "plan.twg"}));

  // The same in the middle of a larger picture, and on standard output.
  dir.write("large.2d", draw2d::generatedrawing(3, 4000));
  // Here the third write fails, when part of the picture has already been written. The drawing
  // must be large enough to need three writes, or the fault would never strike.
  got = run(exe, {"-o", "plan.svg", "large.2d"}, dir.path(), {{"TARVO_FAULT", "write:3:28"}});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "tarvosvg: large.2d: cannot write plan.svg: No space left on device\n");
  EXPECT_EQ(dir.read("plan.svg"), "earlier");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"large.2d", "plan.2d", "plan.svg", "plan.twg"}));
  // Standard output cannot be taken back, so only the status and the message are checked, not what
  // came out before the failure.
  got = run(exe, {"-o", "-", "large.2d"}, dir.path(), {{"TARVO_FAULT", "write:3:28"}});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "tarvosvg: large.2d: cannot write standard output: No space left on device\n");
}

TEST(Tarvosvg, AReplacedPictureKeepsItsPermissionsAndTheInputIsNeverTheOutput) {
  TempDir dir;
  dir.write("plan.2d", draw2d::sampledrawing());
  dir.write("plan.svg", "earlier");
  ::chmod(dir.at("plan.svg").c_str(), 0640);
  auto got = run(exe, {"plan.2d"}, dir.path());
  ASSERT_EQ(got.status, 0) << got.err;
  // Shows that the picture really was replaced; otherwise the unchanged mode below would prove
  // nothing.
  EXPECT_NE(dir.read("plan.svg"), "earlier");
  struct stat info;
  ASSERT_EQ(::stat(dir.at("plan.svg").c_str(), &info), 0);
  // The mask drops the file type bits. Mode 0640 differs from the 0644 that a new file gets under
  // the common umask 022, so a replacement that forgets to copy the mode shows up.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // The link's target is relative to the link's own directory. Writing through link.svg would
  // destroy plan.2d although the names have nothing in common, so the program has to compare files
  // and not names.
  std::filesystem::create_symlink("plan.2d", dir.at("link.svg"));
  for (const char* output : {"plan.2d", "./plan.2d", "link.svg"}) {
    got = run(exe, {"-o", output, "plan.2d"}, dir.path());
    EXPECT_EQ(got.status, 1) << output;
    EXPECT_EQ(got.err, std::string("tarvosvg: plan.2d: the picture would overwrite the input ") + output + "\n");
    // The refusal must come before the input is opened for writing, as opening could already
    // truncate it.
    EXPECT_EQ(dir.read("plan.2d"), draw2d::sampledrawing()) << output;
  }
}

TEST(Tarvosvg, AnOutputThatIsNoFileIsWrittenAsAStream) {
  TempDir dir;
  dir.write("plan.2d", draw2d::sampledrawing());
  ASSERT_EQ(::mkfifo(dir.at("pipe").c_str(), 0600), 0);
  std::string sh = svgtest::findtool("sh");
  ASSERT_NE(sh, "");
  // The reader runs in the background because opening a FIFO for writing waits for a reader. The
  // status is saved before wait, which would overwrite $?, and wait makes sure that cat has
  // finished "got" before the test reads it. $0 is the program's path.
  auto got = run(sh, {"-c", "cat pipe > got & \"$0\" -o pipe plan.2d; status=$?; wait; exit $status", exe},
                 dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  struct stat info;
  ASSERT_EQ(::lstat(dir.at("pipe").c_str(), &info), 0);
  // Replacing the output by renaming a finished file over it would have turned the pipe into a
  // regular file.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(svgcheck::Document(dir.read("got")).ok());
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"got", "pipe", "plan.2d"}));
}

TEST(Tarvosvg, TheSamplesPicturesParseAndRender) {
  TempDir dir;
  dir.write("sample.2d", draw2d::sampledrawing());
  dir.write("sample.shd", shade::sampleshade());
  ASSERT_EQ(run(exe, {"-o", "drawing.svg", "sample.2d"}, dir.path()).status, 0);
  ASSERT_EQ(run(exe, {"-o", "shade.svg", "sample.shd"}, dir.path()).status, 0);
  // Set by the helpers when their tool is not installed; the skip then leaves the whole test, not
  // just this round.
  bool skipped = false;
  for (const char* name : {"drawing.svg", "shade.svg"}) {
    std::string svg = dir.read(name);
    std::string lint = svgtest::xmllint(svg, skipped);
    if (skipped) GTEST_SKIP() << "xmllint is missing (Debian: libxml2-utils)";
    EXPECT_EQ(lint, "") << name;
    svgcheck::Image image = svgtest::rasterise(svg, 1, skipped);
    if (skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
    EXPECT_EQ(image.error, "") << name;
    svgcheck::Document doc(svg);
    // The rendered width must equal the root's width attribute. They are compared as text, so the
    // attribute must be spelled as to_string spells the number, without a unit.
    EXPECT_EQ(std::to_string(image.width), doc.value("/s:svg/@width")) << name;
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(Tarvosvg, AMillionRecordsInBoundedMemory) {
  if (sanitized) GTEST_SKIP() << "the sanitizer's memory is not the program's";
  TempDir dir;
  {
    // The records go out one at a time, and the enclosing block closes the file, and so flushes
    // it, before the program reads it.
    std::ofstream out(dir.at("big.2d"), std::ios::binary);
    draw2d::DrawingGenerator generator(42);
    uint8_t record[draw2d::recordsize];
    for (int i = 0; i < 1000000; ++i) {
      generator.next(record);
      out.write(reinterpret_cast<const char*>(record), sizeof record);
    }
  }
  auto got = run(exe, {"big.2d"}, dir.path(), {}, 120);
  EXPECT_EQ(got.status, 0) << got.err;
  // The peak is in kilobytes, so the limit is 16 MiB. The picture checked below is over 50 MiB,
  // more than three times that, so a program that kept it in memory would fail here.
  EXPECT_LT(got.peakkb, 16 * 1024);
  // Opened at its end, the stream's position is the file's size; for a missing file it is -1,
  // which fails the check too.
  std::ifstream svg(dir.at("big.svg"), std::ios::binary | std::ios::ate);
  EXPECT_GT(static_cast<long>(svg.tellg()), 50L << 20);
}

}  // namespace
