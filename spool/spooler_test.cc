// The spool loop: the percentage it shows, and a plotter that is not there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "spool/serial.h"
#include "spool/spooler.h"
#include "spool/testdevices.h"
#include "testkit/harness.h"

namespace {

using namespace std::chrono_literals;

TEST(Percentage, TruncatedQuotientTimesHundredAtMost99) {
  struct Case {
    int64_t sent, total;
    int shown;
  };
  const Case cases[] = {
      {0, 200, 0},   {80, 200, 40},  {160, 200, 80}, {199, 200, 99}, {200, 200, 99},
      {1, 3, 33},    {2, 3, 66},     {1, 1, 99},     {5, 0, 99},     {300, 200, 99},
      // The quotient is taken first: 29 / 100 is a little under 0.29.
      {29, 100, 28}, {57, 100, 56},
      {int64_t{3} << 40, int64_t{4} << 40, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(percentsent(c.sent, c.total), c.shown) << c.sent << "/" << c.total;
}

// ---- A serial port whose DSR line is low ----------------------------------

// The serial driver with the device's DSR line held low: the port opens on a
// pseudo-terminal, and the calls the spooler makes are counted.
struct Calls {
  int ready = 0, send = 0, sendstring = 0, close = 0;
};
Calls calls;

bool dsrlow(int, int& status) {
  ++calls.ready;
  status = 1;
  return false;
}

bool countedsend(int port, unsigned char byte, int& status) {
  ++calls.send;
  return serialdriver.send(port, byte, status);
}

bool countedsendstring(int port, std::string_view text, int& status) {
  ++calls.sendstring;
  return serialdriver.sendstring(port, text, status);
}

bool countedclose(int port, int& status) {
  ++calls.close;
  return serialdriver.close(port, status);
}

size_t opendescriptors() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(NoPlotter, DsrLowShowsTheMessageSendsNothingAndClosesEverything) {
  testkit::TempDir dir;
  dir.write("plot.spl", "IN;PA10,20;\r\nPD;\r\n");
  spooltest::PseudoPlotter plotter;
  setenv("PLOTSPOOL_COM1", plotter.device().c_str(), 1);
  PortDriver driver = serialdriver;
  driver.ready = dsrlow;
  driver.send = countedsend;
  driver.sendstring = countedsendstring;
  driver.close = countedclose;
  calls = {};

  size_t before = opendescriptors();
  int result;
  std::string shown;
  {
    testkit::CaptureStdout capture;
    result = spool(dir.at("plot.spl"), "PLOT.SPL", "COM1", PortKind::serial, driver);
    shown = capture.take();
  }
  unsetenv("PLOTSPOOL_COM1");

  EXPECT_EQ(result, -1) << "the program's status: 255";
  // The full stop stands at the start of the next line.
  EXPECT_EQ(testkit::visible(shown),
            testkit::visible("Spooling PLOT.SPL:  0%\r\nNo plotter is connected to COM1\r\n."));
  EXPECT_EQ(calls.ready, 1);
  EXPECT_EQ(calls.send + calls.sendstring, 0);
  EXPECT_EQ(calls.close, 1);
  EXPECT_EQ(plotter.drain(50ms), "");
  EXPECT_EQ(opendescriptors(), before) << "the port or the spool file was left open";
}

}  // namespace
