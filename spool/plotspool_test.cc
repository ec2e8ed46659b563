// plotspool as a user runs it: the command line, and spooling to a plotter
// on a pseudo-terminal and to a printer on a FIFO.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <thread>

#include "spool/testdevices.h"
#include "testkit/harness.h"

namespace {

using namespace std::chrono_literals;
using spooltest::Background;
using spooltest::FifoPrinter;
using spooltest::PseudoPlotter;
using testkit::visible;

constexpr unsigned char xon = 0x11;
constexpr unsigned char xoff = 0x13;

const std::string banner =
    "File spooler utility. Version 5.4 Revision 7\r\n"
    "Copyright (c) 1989.\r\n";

const std::string usage =
    "This program sends a spool file to the specified communication port.\r\n"
    "     format: <spoolfile name> <options>\r\n"
    "\r\n"
    "Options:\r\n"
    "/? : Print this message.\r\n"
    "/p : Select port (e.g. COM1:)\r\n"
    "\r\n";

const std::string wrongcount = "\r\nIllegal number of parameters\r\n";
const std::string illegal = "Illegal parameter\r\n";
const std::string noport = "Invalid or no port was specified.\r\n";

// The progress line of a spool of `name` that showed `percents` on the way.
std::string progress(const std::string& name, const std::vector<int>& percents) {
  std::string line = "Spooling " + name + ":  0%";
  for (int percent : percents) {
    char shown[8];
    std::snprintf(shown, sizeof shown, "%2d", percent);
    line += std::string("\b\b\b") + shown + "%";
  }
  return line + "\b\b\b100%\r\n";
}

// What the port receives for a spool file: every byte but the LF of CR LF.
std::string withoutcrlf(const std::string& bytes) {
  std::string sent;
  for (size_t i = 0; i < bytes.size(); ++i) {
    sent += bytes[i];
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  return sent;
}

// Plotter commands in lines, with CR LF, bare LF and lone CR line ends, lines
// longer than a piece, and bytes that are data here although the handshake
// would know them.
std::string plotfile(size_t size) {
  std::string bytes;
  for (int n = 0; bytes.size() < size; ++n) {
    bytes += "PA" + std::to_string(n) + "," + std::to_string(n * 7) + ";";
    switch (n % 6) {
      case 0: bytes += "\r\n"; break;
      case 1: bytes += "\n"; break;
      case 2: bytes += "\r"; break;
      case 3: bytes += std::string(150, 'L') + "\r\r\n"; break;
      case 4: bytes += std::string("\x11\x13\x00\xff\r\n", 6); break;
      default: bytes += "\n\r\n"; break;
    }
  }
  return bytes;
}

// ---- The command line, with no device reached ------------------------------

struct LineCase {
  std::vector<std::string> args;
  std::string out;  // after the banner
  std::map<std::string, std::string> env = {};
};

// --help and --version alone answer with status 0 and a line end at the
// end; beside a name --help is the illegal option it always was.
TEST(PlotspoolCommandLine, HelpAndVersionAlone) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"--help"}, banner + usage, 0},
      {{"--version"}, std::string("plotspool ") + TARVO_VERSION + "\n", 0},
      {{"here.spl", "--help"}, banner + illegal, 255},
  };
  for (const auto& c : cases) {
    auto got = testkit::runin(PLOTSPOOL_EXE, c.args, {{"here.spl", "PU;\r\n"}});
    EXPECT_EQ(visible(got.run.out), visible(c.out)) << c.args.back();
    EXPECT_EQ(got.run.status, c.status) << c.args.back();
  }
}

TEST(PlotspoolCommandLine, MessagesAndExitStatus) {
  const LineCase cases[] = {
      {{}, wrongcount},
      {{"/?"}, usage},
      {{"-?", "/?"}, usage + usage},
      {{"a.spl", "b.spl"}, wrongcount},
      {{"a.spl", "b.spl", "/pcom1"}, wrongcount},
      {{"a.spl", "/?", "b.spl"}, usage},
      {{"/x", "a.spl"}, wrongcount},
      {{"a.spl", "/x", "b.spl"}, illegal},
      {{"a.spl", "/x", "/?"}, illegal},
      {{"/?", "a.spl", "/x"}, usage},
      {{"a.spl", "/pcom1", "/t"}, illegal},
      {{"a.spl", "/"}, illegal},
      {{"a.spl", "-"}, illegal},
      {{"a.spl"}, noport},
      {{"a.spl", "/?"}, usage + noport},
      {{"a.spl", "/p"}, noport},
      {{"a.spl", "/pcom5"}, noport},
      {{"a.spl", "/pcom0"}, noport},
      {{"a.spl", "/pcom1x"}, noport},
      {{"a.spl", "/pcom1::"}, noport},
      {{"a.spl", "/p com1"}, noport},
      {{"a.spl", "/plpt4:"}, noport},
      {{"a.spl", "/paux"}, noport},
      {{"a.spl", "/pprn"}, noport},
      {{"a.spl", "/pcom1", "/p"}, noport},
      // A missing spool file is found before the port is opened.
      {{"a.spl", "/pcom1", "/pcom9", "/plpt2"}, "\r\nCannot open spoolfile: a.spl\r\n"},
      {{"NOFILE.SPL", "/PCOM1:"}, "\r\nCannot open spoolfile: nofile.spl\r\n"},
      {{"sub/Plot.Spl", "-pLpT3"}, "\r\nCannot open spoolfile: sub/plot.spl\r\n"},
      {{"here.spl", "/pcom2"}, "\r\nError opening port COM2\r\n.", {{"PLOTSPOOL_COM2", "/nonexistent"}}},
      {{"HERE.SPL", "/PCOM2:"}, "\r\nCannot open spoolfile: here.spl\r\n", {{"PLOTSPOOL_COM2", "/nonexistent"}}},
      {{"here.spl", "/pcom3:"}, "\r\nError opening port COM3:\r\n.", {{"PLOTSPOOL_COM3", "/dev/null"}}},
      {{"here.spl", "-plpt3:"}, "\r\nError opening port LPT3:\r\n.", {{"PLOTSPOOL_LPT3", "/nonexistent"}}},
  };
  for (const LineCase& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    auto got = testkit::runin(PLOTSPOOL_EXE, c.args, {{"here.spl", "PU;\r\n"}}, c.env);
    EXPECT_EQ(visible(got.run.out), visible(banner + c.out));
    EXPECT_EQ(got.run.status, 255);
    EXPECT_EQ(got.files.size(), 1u);
  }
}

// ---- A plotter on a pseudo-terminal as COM1 ---------------------------------

class SerialSpool : public ::testing::Test {
 protected:
  struct Spooled {
    testkit::Run run;
    std::string received;
  };

  // Runs plotspool while the plotter reads what it sends; `expected` is how
  // many bytes are due. Anything after those is received as well.
  Spooled spool(const std::vector<std::string>& args, size_t expected, const std::string& variable = "PLOTSPOOL_COM1") {
    Background program(PLOTSPOOL_EXE, args, dir.path(), {{variable, plotter.device()}});
    std::string received = plotter.receive(expected, 10s);
    testkit::Run run = program.finish(10s);
    return {run, received + plotter.drain(20ms)};
  }

  testkit::TempDir dir;
  PseudoPlotter plotter;
};

TEST_F(SerialSpool, EveryByteArrivesInOrderWithoutTheLfOfCrLf) {
  std::string content = plotfile(40000);
  dir.write("plot.spl", content);
  std::string expected = withoutcrlf(content);
  Spooled got = spool({"plot.spl", "/pcom1"}, expected.size());
  EXPECT_EQ(got.run.status, 0);
  EXPECT_TRUE(got.received == expected) << "received " << got.received.size() << " of " << expected.size();
  EXPECT_TRUE(got.run.out.starts_with(banner + "Spooling plot.spl:  0%\b\b\b 0%")) << visible(got.run.out);
  EXPECT_TRUE(got.run.out.ends_with("%\b\b\b100%\r\n")) << visible(got.run.out);
}

TEST_F(SerialSpool, PiecesOf80BytesShowTheirPercentages) {
  std::string content(200, 'A');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('A' + i % 26);
  dir.write("x.spl", content);
  Spooled got = spool({"x.spl", "/pcom1"}, content.size());
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + progress("x.spl", {40, 80, 99})));
  EXPECT_EQ(got.received, content);
}

TEST_F(SerialSpool, LineEndsMakePiecesAndOnlyCrLfLosesItsLf) {
  // Pieces: "ab\r" (LF dropped), "\n", "cd\r", "e", so 3, 4, 7, 8 of 9 bytes
  // are counted; the dropped LF is never counted.
  dir.write("ends.spl", "ab\r\n\ncd\re");
  Spooled got = spool({"ends.spl", "/pcom1"}, 7);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + progress("ends.spl", {33, 44, 77, 88})));
  EXPECT_EQ(visible(got.received), visible("ab\r\ncd\re"));
}

TEST_F(SerialSpool, AnEmptyFileSendsNothing) {
  dir.write("empty.spl", "");
  Spooled got = spool({"empty.spl", "/pcom1"}, 0);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + "Spooling empty.spl:  0%\b\b\b100%\r\n"));
  EXPECT_EQ(got.received, "");
}

TEST_F(SerialSpool, LetterCaseOfNamesAndOptionsMakesTheSameRun) {
  struct Case {
    std::string file;
    std::vector<std::string> args;
    std::string out;
    std::string variable = "PLOTSPOOL_COM1";
  };
  // "PU0,0;\r" is 7 of the file's 8 bytes.
  const std::string plain = banner + progress("plot.spl", {87});
  const Case cases[] = {
      {"plot.spl", {"plot.spl", "/pcom1"}, plain},
      {"PLOT.SPL", {"PLOT.SPL", "/PCOM1:"}, plain},
      {"Plot.Spl", {"-pCom1", "Plot.Spl"}, plain},
      {"plot.spl", {"plot.spl", "/plpt1", "/pcom1", "/?"}, banner + usage + progress("plot.spl", {87})},
      {"plot.spl", {"plot.spl", "/PCOM4:"}, plain, "PLOTSPOOL_COM4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    dir.write(c.file, "PU0,0;\r\n");
    Spooled got = spool(c.args, 7, c.variable);
    EXPECT_EQ(got.run.status, 0);
    EXPECT_EQ(visible(got.run.out), visible(c.out));
    EXPECT_EQ(visible(got.received), visible("PU0,0;\r"));
    std::remove(dir.at(c.file).c_str());
  }
}

TEST_F(SerialSpool, ReadFailureIsNotACompletedSpool) {
  dir.write("x.spl", "PU;\r\n");
  Background program(PLOTSPOOL_EXE, {"x.spl", "/pcom1"}, dir.path(),
                     {{"PLOTSPOOL_COM1", plotter.device()}, {"TARVO_FAULT", "read:1:5"}});
  testkit::Run run = program.finish(10s);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(visible(run.out), visible(banner + "Spooling x.spl:  0%\n5: Physical I/O error\n"));
  EXPECT_EQ(plotter.drain(20ms), "");
}

// Starts a spool of more than the line holds, so that the spooler must wait
// for the plotter, and returns once it is sending.
class StalledSpool : public SerialSpool {
 protected:
  void SetUp() override {
    size_t room = plotter.capacity();
    content.resize(2 * room + 4096);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    dir.write("big.spl", content);
    program = std::make_unique<Background>(PLOTSPOOL_EXE, std::vector<std::string>{"big.spl", "/pcom1"}, dir.path(),
                                           std::map<std::string, std::string>{{"PLOTSPOOL_COM1", plotter.device()}});
    ASSERT_TRUE(program->awaitout("Spooling big.spl:", 5s)) << visible(program->out());
  }

  std::string content;
  std::unique_ptr<Background> program;
};

TEST_F(StalledSpool, XoffStopsTheFlowUntilXon) {
  plotter.send(xoff);
  plotter.awaitdelivered(1, 100ms);
  // Everything that comes now came before the XOFF was seen; then the line
  // stays quiet for 300 ms with the spooler still running.
  std::string before = plotter.drain(300ms);
  EXPECT_TRUE(program->running());
  EXPECT_LT(before.size(), content.size());

  // The spooler has the line at 9600 baud, 8 data bits, 2 stop bits, no
  // parity, raw.
  termios line = plotter.line();
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(line.c_cflag & (PARENB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);

  plotter.send(xon);
  std::string after = plotter.receive(content.size() - before.size(), 10s);
  EXPECT_TRUE(before + after == content) << "received " << before.size() << " + " << after.size() << " of "
                                         << content.size();
  testkit::Run run = program->finish(10s);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with("\b\b\b100%\r\n")) << visible(run.out);
  EXPECT_EQ(plotter.drain(20ms), "");
}

TEST_F(StalledSpool, CtrlCEndsAWaitForXon) {
  plotter.send(xoff);
  plotter.awaitdelivered(1, 100ms);
  plotter.drain(100ms);
  ASSERT_TRUE(program->running());
  auto start = std::chrono::steady_clock::now();
  program->signal(SIGINT);
  testkit::Run run = program->finish(5s);
  EXPECT_EQ(run.status, 255);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(StalledSpool, CtrlCEndsAWaitForALineThatTakesNothing) {
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(program->running());
  auto start = std::chrono::steady_clock::now();
  program->signal(SIGINT);
  testkit::Run run = program->finish(5s);
  EXPECT_EQ(run.status, 255);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// ---- A printer on a FIFO as LPT1 ------------------------------------------

TEST(ParallelSpool, APrinterThatTakesNothingForAWhileStillGetsEveryByte) {
  testkit::TempDir dir;
  FifoPrinter printer(dir.at("lp0"));
  std::string content = plotfile(150000);  // more than a pipe holds
  dir.write("job.spl", content);
  std::string expected = withoutcrlf(content);
  Background program(PLOTSPOOL_EXE, {"job.spl", "/PLPT1:"}, dir.path(), {{"PLOTSPOOL_LPT1", printer.device()}});
  // Nobody reads for a while: the FIFO fills and the spooler waits.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(program.running());
  std::string received = printer.receive(expected.size(), 10s);
  testkit::Run run = program.finish(10s);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(received == expected) << "received " << received.size() << " of " << expected.size();
  EXPECT_TRUE(run.out.starts_with(banner + "Spooling job.spl:  0%")) << visible(run.out);
  EXPECT_TRUE(run.out.ends_with("%\b\b\b100%\r\n")) << visible(run.out);
}

TEST(ParallelSpool, PiecesAndPercentagesAsOnTheSerialPort) {
  testkit::TempDir dir;
  FifoPrinter printer(dir.at("lp2"));
  dir.write("x.spl", std::string(200, 'P'));
  Background program(PLOTSPOOL_EXE, {"x.spl", "/plpt3"}, dir.path(), {{"PLOTSPOOL_LPT3", printer.device()}});
  std::string received = printer.receive(200, 10s);
  testkit::Run run = program.finish(10s);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(visible(run.out), visible(banner + progress("x.spl", {40, 80, 99})));
  EXPECT_EQ(received, std::string(200, 'P'));
}

TEST(ParallelSpool, AFifoWithoutReaderIsAnAbsentPort) {
  testkit::TempDir dir;
  ASSERT_EQ(mkfifo(dir.at("lp0").c_str(), 0600), 0);
  dir.write("x.spl", "PU;");
  testkit::Run run = testkit::run(PLOTSPOOL_EXE, {"x.spl", "/plpt1"}, dir.path(), {{"PLOTSPOOL_LPT1", dir.at("lp0")}});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(visible(run.out), visible(banner + "\r\nError opening port LPT1\r\n."));
}

TEST(ParallelSpool, CtrlCEndsAWaitForAPrinterThatTakesNothing) {
  testkit::TempDir dir;
  FifoPrinter printer(dir.at("lp0"));
  dir.write("job.spl", plotfile(150000));
  Background program(PLOTSPOOL_EXE, {"job.spl", "/plpt1"}, dir.path(), {{"PLOTSPOOL_LPT1", printer.device()}});
  ASSERT_TRUE(program.awaitout("Spooling", 5s));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(program.running());
  auto start = std::chrono::steady_clock::now();
  program.signal(SIGINT);
  testkit::Run run = program.finish(5s);
  EXPECT_EQ(run.status, 255);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace

namespace {

// ---- A regular file as LPT1: a dry run --------------------------------------

struct DryRun {
  testkit::Run run;
  std::string printed;
};

// Spools `spool` (a file named `name` of a fresh directory) to a regular
// file as LPT1 that held `before`; `closed` standard descriptors start
// closed, and `args` are the arguments, with "$DIR" for the directory.
DryRun dryrun(const std::string& name, const std::string& spool, const std::string& before,
              std::vector<std::string> args, const std::vector<int>& closed = {}) {
  testkit::TempDir dir;
  dir.write(name, spool);
  dir.write("printer", before);
  for (std::string& arg : args) {
    if (arg.starts_with("$DIR")) arg = dir.path() + arg.substr(4);
  }
  Background program(PLOTSPOOL_EXE, args, dir.path(), {{"PLOTSPOOL_LPT1", dir.at("printer")}}, closed);
  DryRun result{program.finish(10s), dir.read("printer")};
  EXPECT_EQ(dir.read(name), spool) << "the spool file is never written";
  return result;
}

TEST(DrySpool, TheFileGetsWhatWasSentAndNothingOfItsOldTail) {
  std::string spool = plotfile(5000);
  DryRun got = dryrun("job.spl", spool, std::string(20000, 'O'), {"job.spl", "/plpt1"});
  EXPECT_EQ(got.run.status, 0);
  EXPECT_TRUE(got.printed == withoutcrlf(spool)) << got.printed.size() << " bytes";
}

TEST(DrySpool, ClosedStandardDescriptorsKeepMessagesOutOfTheDevice) {
  std::string spool = plotfile(3000);
  for (const std::vector<int>& closed : {std::vector<int>{0, 1, 2}, std::vector<int>{1}}) {
    DryRun got = dryrun("job.spl", spool, "", {"job.spl", "/plpt1"}, closed);
    EXPECT_EQ(got.run.status, 0);
    EXPECT_TRUE(got.printed == withoutcrlf(spool)) << closed.size() << " closed: " << visible(got.printed.substr(0, 200));
  }
}

// An absolute path is the spool file's name, not an option; a name with a
// drive colon is a file of the current directory.
TEST(DrySpool, AbsoluteAndColonNames) {
  for (auto [name, arg] : {std::pair{"job.spl", "$DIR/job.spl"}, std::pair{"b:job.spl", "b:job.spl"}}) {
    DryRun got = dryrun(name, "PU;PA10,10;\r\n", "", {arg, "/plpt1"});
    EXPECT_EQ(got.run.status, 0) << visible(got.run.out);
    EXPECT_EQ(got.printed, "PU;PA10,10;\r") << name;
  }
}

}  // namespace
