/*
 * Plays the device end of a plotter line or a printer FIFO for tests. Both classes open
 * non-blocking descriptors in the constructor, close them in the destructor and receive through
 * readfrom, which mixes reads with timed polls up to a deadline. On the pseudo-terminal, bytes
 * written to the master become the slave's input, and bytes written to the slave are read from the
 * master.
 */
#include "spool/testdevices.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace spooltest {

namespace {

using clock = std::chrono::steady_clock;

// Never negative, since poll would take a negative timeout as no limit.
int remaining(clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads what `fd` (non-blocking) has until `count` bytes or the deadline.
std::string readfrom(int fd, size_t count, milliseconds timeout) {
  std::string bytes;
  auto deadline = clock::now() + timeout;
  while (bytes.size() < count) {
    char chunk[4096];
    // Asking only for what is missing leaves later bytes queued for the next call: with count 5
    // and 3 bytes held, at most 2 are read.
    ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
    if (got > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR) break;
    int left = remaining(deadline);
    if (left == 0) break;
    pollfd watched{fd, POLLIN, 0};
    // A hang-up makes poll return at once, so the pause keeps the loop from spinning until the
    // deadline.
    if (poll(&watched, 1, left) > 0 && !(watched.revents & POLLIN)) {
      // Error or hang-up without data: nothing more will come.
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  return bytes;
}

}  // namespace

PseudoPlotter::PseudoPlotter() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  device_ = ptsname(master_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + device_);
  // Without raw mode the line would echo the test's bytes back to the master and hold input until
  // a newline.
  termios raw;
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  raw.c_cflag &= ~CSTOPB;
  cfsetispeed(&raw, B38400);
  cfsetospeed(&raw, B38400);
  tcsetattr(slave_, TCSANOW, &raw);
}

PseudoPlotter::~PseudoPlotter() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PseudoPlotter::send(unsigned char byte) const {
  if (::write(master_, &byte, 1) != 1) throw std::runtime_error("cannot write the pty");
}

void PseudoPlotter::awaitdelivered(size_t count, milliseconds timeout) const {
  auto deadline = clock::now() + timeout;
  int waiting = 0;
  // FIONREAD counts the slave's input without consuming it.
  while (ioctl(slave_, FIONREAD, &waiting) == 0 && static_cast<size_t>(waiting) < count && clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(1));
  }
}

std::string PseudoPlotter::receive(size_t count, milliseconds timeout) const {
  return readfrom(master_, count, timeout);
}

// Works in rounds of `quiet`: with 50 ms and bytes at 10 and 40 ms, the first round returns both
// at 50 ms and an empty second one ends the call at about 100 ms.
std::string PseudoPlotter::drain(milliseconds quiet) const {
  std::string bytes;
  for (;;) {
    std::string more = readfrom(master_, 1 << 20, quiet);
    if (more.empty()) return bytes;
    bytes += more;
  }
}

size_t PseudoPlotter::capacity() const {
  // The line moves bytes on to the reading side's queue a moment after they
  // are written, which makes room again: fill until it stays full.
  std::string block(1024, 'c');
  size_t taken = 0;
  for (;;) {
    ssize_t put = ::write(slave_, block.data(), block.size());
    if (put > 0) {
      taken += static_cast<size_t>(put);
      continue;
    }
    // Only 50 ms without room count as full.
    pollfd watched{slave_, POLLOUT, 0};
    if (poll(&watched, 1, 50) <= 0) break;
  }
  drain(milliseconds(50));
  return taken;
}

termios PseudoPlotter::line() const {
  termios settings{};
  tcgetattr(slave_, &settings);
  return settings;
}

FifoPrinter::FifoPrinter(const std::string& path) : path_(path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path);
  // Non-blocking, this open does not wait for a writer.
  reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader_ < 0) throw std::runtime_error("cannot open " + path);
}

FifoPrinter::~FifoPrinter() {
  if (reader_ >= 0) ::close(reader_);
}

std::string FifoPrinter::receive(size_t count, milliseconds timeout) const {
  return readfrom(reader_, count, timeout);
}


}  // namespace spooltest
