#include "spool/uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/sys.h"
#include "spool/devicewait.h"

namespace uart {

namespace {

// Bytes that may wait in the system's output queue (and so go out after the
// receiver has sent XOFF); more and the holding register counts as full.
constexpr int backlog = 16;

// The speeds of the standard divisors. 2000, 3600 and 7200 baud (divisors 58,
// 32 and 16) have no termios speed.
speed_t speedof(int divisor) {
  struct Rate {
    int divisor;
    speed_t speed;
  };
  static constexpr Rate rates[] = {
      {2304, B50},  {1536, B75},  {1047, B110}, {857, B134}, {768, B150},
      {384, B300},  {192, B600},  {96, B1200},  {64, B1800}, {48, B2400},
      {24, B4800},  {12, B9600},  {6, B19200},  {3, B38400},
  };
  for (const Rate& rate : rates) {
    if (rate.divisor == divisor) return rate.speed;
  }
  return B0;
}

}  // namespace

int open(const std::string& path) { return sys::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK); }

void close(int fd) {
  if (fd >= 0) sys::close(fd);
}

bool program(int fd, int divisor, int linecontrol) {
  static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  speed_t speed = speedof(divisor);
  termios line;
  if (speed == B0 || tcgetattr(fd, &line) != 0) return false;
  cfmakeraw(&line);
  line.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  line.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  line.c_cflag |= sizes[linecontrol & 0x03] | CREAD | CLOCAL;
  if (linecontrol & twostopbits) line.c_cflag |= CSTOPB;
  if (linecontrol & parityon) line.c_cflag |= (linecontrol & evenparity) ? PARENB : PARENB | PARODD;
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0) return false;
  return tcsetattr(fd, TCSANOW, &line) == 0;
}

void modemcontrol(int fd, int lines) {
  int bits = ((lines & dtr) ? TIOCM_DTR : 0) | ((lines & rts) ? TIOCM_RTS : 0);
  ioctl(fd, TIOCMBIS, &bits);
}

bool dataready(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool holdingempty(int fd) {
  int queued = 0;
  return ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < backlog;
}

bool dsr(int fd) {
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) != 0) return true;
  return (lines & TIOCM_DSR) != 0;
}

int readdata(int fd) {
  unsigned char byte;
  return ::read(fd, &byte, 1) == 1 ? byte : -1;
}

bool writedata(int fd, unsigned char byte) { return ::write(fd, &byte, 1) == 1; }

void awaitdata(int fd, std::chrono::milliseconds timeout) { device::await(fd, POLLIN, timeout); }

void awaitholding(int fd, std::chrono::milliseconds timeout) {
  // While the queue is over the backlog the system reports room at once; the
  // pause that device::await then makes lets the line send part of the queue.
  device::await(fd, POLLOUT, timeout);
}

}  // namespace uart
