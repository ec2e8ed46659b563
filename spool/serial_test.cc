// The serial driver on a pseudo-terminal: opening and programming the line,
// the XON/XOFF handshake, and the line and string operations.
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>

#include "spool/serial.h"
#include "spool/testdevices.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
using spooltest::PseudoPlotter;

constexpr unsigned char xon = 0x11;
constexpr unsigned char xoff = 0x13;

// Each test gets its own pseudo-terminal standing in for the plotter on COM2. The driver's port
// table is static and outlives the fixture, so TearDown has to close the port.
class SerialDriver : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PLOTSPOOL_COM2", plotter.device().c_str(), 1); }
  void TearDown() override {
    // If no open ran, `port` is still -1; close skips an index out of range and just sets the
    // status to 0.
    serialdriver.close(port, status);
    unsetenv("PLOTSPOOL_COM2");
  }
  // Opens with 8 data bits (code 4), two stop bits and no parity. It returns void because the
  // ASSERT macros leave with a bare return. The colon in "COM2:" does no harm, since dosdevice
  // looks for a contained name.
  void open() {
    ASSERT_TRUE(serialopen(9600, 4, 2, 0, xonxoff, "COM2:", port, status));
    ASSERT_EQ(port, 1);
    ASSERT_EQ(status, 0);
  }

  PseudoPlotter plotter;
  int port = -1;
  int status = -1;
};

TEST_F(SerialDriver, OpenProgramsTheLineRaw) {
  struct Case {
    int baud, stopbits;
    speed_t speed;
    bool twostop;
  };
  // The last case expects B38400 for 32000 because the driver gives that rate divisor 3, and a
  // UART clocked for 115200 baud then runs at 115200 / 3 = 38400.
  const Case cases[] = {
      {9600, 2, B9600, true}, {1200, 1, B1200, false}, {50, 2, B50, true}, {32000, 1, B38400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    ASSERT_TRUE(serialopen(c.baud, 4, c.stopbits, 0, xonxoff, "COM2", port, status));
    termios line = plotter.line();
    EXPECT_EQ(cfgetospeed(&line), c.speed);
    EXPECT_EQ(cfgetispeed(&line), c.speed);
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twostop);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    // The driver does the XON/XOFF handshake itself, so the terminal layer must pass both codes
    // through as data. With IXON set it would swallow them, and ISTRIP or CR/LF mapping would
    // alter other bytes.
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    // With ICANON off, a byte can be read as soon as it comes, without waiting for a line end.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // A pseudo-terminal has no modem lines: it counts as ready.
    EXPECT_TRUE(serialdriver.ready(port, status));
    EXPECT_EQ(status, 0);
    serialdriver.close(port, status);
  }
}

TEST_F(SerialDriver, OpenFailsForAnAbsentDeviceOrSettingsItCannotTake) {
  struct Case {
    const char* device;  // nullptr: the pseudo-terminal
    int baud, databits, stopbits, parity, handshake;
    int status;
  };
  // Only a device that cannot be opened leaves status 0. /dev/null opens but refuses the line
  // settings. 2000 is in the driver's rate table, so its refusal comes from programming the line,
  // while 9601 has no divisor at all. The rest each put one code just outside its range.
  const Case cases[] = {
      {"/nonexistent/tty", 9600, 4, 2, 0, xonxoff, 0},
      {"/dev/null", 9600, 4, 2, 0, xonxoff, 1},
      {nullptr, 2000, 4, 2, 0, xonxoff, 1},
      {nullptr, 9601, 4, 2, 0, xonxoff, 1},
      {nullptr, 9600, 5, 2, 0, xonxoff, 1},
      {nullptr, 9600, 0, 2, 0, xonxoff, 1},
      {nullptr, 9600, 4, 3, 0, xonxoff, 1},
      {nullptr, 9600, 4, 2, 3, xonxoff, 1},
      {nullptr, 9600, 4, 2, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.device ? c.device : "pty") << " " << c.baud);
    setenv("PLOTSPOOL_COM3", c.device ? c.device : plotter.device().c_str(), 1);
    // Starting from -1 shows that serialopen itself wrote the status.
    status = -1;
    EXPECT_FALSE(serialopen(c.baud, c.databits, c.stopbits, c.parity, c.handshake, "COM3", port, status));
    // The index is set before anything can fail, so even a refused open reports COM3 as 2.
    EXPECT_EQ(port, 2);
    EXPECT_EQ(status, c.status);
    // The port stays closed: nothing can be sent.
    EXPECT_FALSE(serialdriver.send(port, 'x', status));
    EXPECT_EQ(status, 1);
  }
  unsetenv("PLOTSPOOL_COM3");
  EXPECT_EQ(plotter.drain(20ms), "");
}

TEST_F(SerialDriver, OpenDiscardsWhatCameBefore) {
  for (char c : std::string("stale")) plotter.send(static_cast<unsigned char>(c));
  // The bytes must be waiting before the port opens; if they came after serialopen cleared the
  // input, the receive below would find them.
  plotter.awaitdelivered(5, 1s);
  open();
  unsigned char byte;
  EXPECT_FALSE(serialdriver.receive(port, byte, status));
  EXPECT_EQ(status, 1);
  plotter.send('n');
  std::string line;
  // A count of 1 ends the line without a terminator, and receiveline waits for the byte where
  // receive would fail at once.
  EXPECT_TRUE(serialdriver.receiveline(port, line, 1, '\r', status));
  EXPECT_EQ(line, "n");
}

TEST_F(SerialDriver, ReceiveLineEndsAtTheTerminatorOrTheCountAndGivesUpWhenQuiet) {
  open();
  for (char c : std::string("abc\rdefg")) plotter.send(static_cast<unsigned char>(c));
  std::string line;
  // The CR is taken from the input but not stored, so the next call starts at "d".
  EXPECT_TRUE(serialdriver.receiveline(port, line, 10, '\r', status));
  EXPECT_EQ(line, "abc");
  EXPECT_TRUE(serialdriver.receiveline(port, line, 2, '\r', status));
  EXPECT_EQ(line, "de");
  auto start = clock_type::now();
  // Only "fg" is left. The call keeps it in `line`, waits 300 ms after the last byte for more,
  // then fails.
  EXPECT_FALSE(serialdriver.receiveline(port, line, 10, '\r', status));
  auto waited = clock_type::now() - start;
  EXPECT_EQ(status, 1);
  EXPECT_EQ(line, "fg");
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 2s);
}

TEST_F(SerialDriver, SendStringGivesUpWhenTheLineTakesNothing) {
  size_t room = plotter.capacity();
  open();
  // More than the line can hold while nobody reads, so sending has to stall. The repeating
  // alphabet makes a lost, doubled or swapped byte show up in the prefix comparison below.
  std::string text(2 * room + 4096, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  auto start = clock_type::now();
  // The 300 ms limit starts anew for each character, so the call gives up on the first one refused
  // for that long.
  EXPECT_FALSE(serialdriver.sendstring(port, text, status));
  EXPECT_LT(clock_type::now() - start, 3s);
  EXPECT_EQ(status, 1);
  std::string taken = plotter.drain(50ms);
  EXPECT_GT(taken.size(), 0u);
  EXPECT_LT(taken.size(), text.size());
  EXPECT_EQ(taken, text.substr(0, taken.size()));
  // With the line read, a short string goes out whole.
  EXPECT_TRUE(serialdriver.sendstring(port, "PU;", status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plotter.receive(3, 1s), "PU;");
}

TEST_F(SerialDriver, BytesOtherThanXoffAreDroppedOneBeforeEachSend) {
  open();
  plotter.send('a');
  plotter.send(xon);
  plotter.awaitdelivered(2, 1s);
  // Under XON/XOFF each send first takes at most one received byte. Neither 'a' nor a lone XON
  // stops it, so two sends use up both and the receive below finds nothing.
  EXPECT_TRUE(serialdriver.send(port, '1', status));
  EXPECT_TRUE(serialdriver.send(port, '2', status));
  unsigned char byte;
  EXPECT_FALSE(serialdriver.receive(port, byte, status));
  EXPECT_EQ(plotter.receive(2, 1s), "12");
}

TEST_F(SerialDriver, XoffHoldsTheNextByteUntilXon) {
  open();
  // The handshake looks at the low 7 bits only.
  plotter.send(xoff | 0x80);
  plotter.awaitdelivered(1, 1s);
  std::string early;
  // send blocks this thread until XON arrives, so the plotter's side needs a thread of its own.
  // 0x93 and 0x91 reduce to XOFF and XON once the top bit is masked off.
  std::thread receiver([&] {
    early = plotter.drain(300ms);
    plotter.send('z');  // not XON: the stop goes on
    early += plotter.drain(100ms);
    plotter.send(xon | 0x80);
  });
  auto start = clock_type::now();
  EXPECT_TRUE(serialdriver.send(port, 'A', status));
  auto waited = clock_type::now() - start;
  // `early` may be read only after the join, since the other thread writes it.
  receiver.join();
  EXPECT_EQ(early, "");
  // The two drains add up to 400 ms; the bound is lower because the thread may start before the
  // clock is read.
  EXPECT_GE(waited, 350ms);
  EXPECT_EQ(plotter.receive(1, 1s), "A");
}

}  // namespace
