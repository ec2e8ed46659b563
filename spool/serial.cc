#include "spool/serial.h"

#include <array>
#include <chrono>

#include "spool/devices.h"
#include "spool/devicewait.h"
#include "spool/uart.h"

namespace {

using std::chrono::steady_clock;

constexpr unsigned char xon = 0x11;
constexpr unsigned char xoff = 0x13;

// How long the line and string operations wait for a byte to come or to be
// taken before they give up: about what 30000 polls of the line status took.
constexpr auto patience = std::chrono::milliseconds(300);

// The address table and the handshake mode of COM1-COM4: the device's
// descriptor (-1 while the port is not open) stands in for the base address.
struct Line {
  int fd = -1;
  int handshake = nohandshake;
};
std::array<Line, serialports> lines;

bool known(int port) { return port >= 0 && port < serialports && lines[static_cast<size_t>(port)].fd >= 0; }

Line& lineof(int port) { return lines[static_cast<size_t>(port)]; }

bool done(int& status) {
  status = 0;
  return true;
}

bool failed(int& status) {
  status = 1;
  return false;
}

int divisorof(int baud) {
  struct Rate {
    int baud;
    int divisor;
  };
  static constexpr Rate rates[] = {
      {50, 2304},  {75, 1536},  {110, 1047}, {134, 857},  {150, 768},  {300, 384},
      {600, 192},  {1200, 96},  {1800, 64},  {2000, 58},  {2400, 48},  {3600, 32},
      {4800, 24},  {7200, 16},  {9600, 12},  {19200, 6},  {32000, 3},
  };
  for (const Rate& rate : rates) {
    if (rate.baud == baud) return rate.divisor;
  }
  return 0;
}

// Line control bits 0-4 for the codes of serialopen, or -1 for a bad code.
int linecontrolof(int databits, int stopbits, int parity) {
  static constexpr int parities[] = {0, uart::parityon, uart::parityon | uart::evenparity};
  if (databits < 1 || databits > 4 || stopbits < 1 || stopbits > 2 || parity < 0 || parity > 2) return -1;
  return ((databits - 1) | (stopbits == 2 ? uart::twostopbits : 0) | parities[parity]) & 0x1F;
}

bool serialclose(int port, int& status) {
  if (port >= 0 && port < serialports) {
    uart::close(lineof(port).fd);
    lineof(port) = Line{};
  }
  return done(status);
}

bool serialreceive(int port, unsigned char& byte, int& status) {
  if (!known(port)) return failed(status);
  int fd = lineof(port).fd;
  if (uart::dataready(fd)) {
    int data = uart::readdata(fd);
    if (data >= 0) {
      byte = static_cast<unsigned char>(data);
      return done(status);
    }
  }
  return failed(status);
}

bool serialclearinput(int port, int& status) {
  unsigned char byte;
  while (serialreceive(port, byte, status)) {
  }
  return done(status);
}

bool serialready(int port, int& status) {
  if (known(port) && uart::dsr(lineof(port).fd)) return done(status);
  return failed(status);
}

// Takes received bytes, waiting for each, until one whose low 7 bits are
// `wanted` has come.
void receiveuntil(int port, unsigned char wanted) {
  unsigned char byte = 0;
  int ignored;
  do {
    while (!serialreceive(port, byte, ignored)) uart::awaitdata(lineof(port).fd, device::longwait);
  } while ((byte & 0x7F) != wanted);
}

bool serialsend(int port, unsigned char byte, int& status) {
  if (!known(port)) return failed(status);
  Line& line = lineof(port);
  if (line.handshake == xonxoff) {
    // The receiver asks us to stop with XOFF and to go on with XON; any other
    // byte it sends is dropped.
    unsigned char received;
    int ignored;
    if (serialreceive(port, received, ignored) && (received & 0x7F) == xoff) receiveuntil(port, xon);
  }
  if (line.handshake == dsrhandshake) {
    while (!uart::dsr(line.fd)) device::pause();
  }
  if (uart::holdingempty(line.fd) && uart::writedata(line.fd, byte)) return done(status);
  uart::awaitholding(line.fd, device::longwait);
  return failed(status);
}

bool serialreceiveline(int port, std::string& line, size_t count, unsigned char terminator, int& status) {
  line.clear();
  if (!known(port)) return failed(status);
  auto last = steady_clock::now();
  while (line.size() < count) {
    unsigned char byte;
    if (serialreceive(port, byte, status)) {
      if (byte == terminator) break;
      line.push_back(static_cast<char>(byte));
      last = steady_clock::now();
      continue;
    }
    auto quiet = steady_clock::now() - last;
    if (quiet >= patience) return failed(status);
    uart::awaitdata(lineof(port).fd, std::chrono::duration_cast<std::chrono::milliseconds>(patience - quiet));
  }
  return done(status);
}

bool serialsendstring(int port, std::string_view text, int& status) {
  if (!known(port)) return failed(status);
  for (char c : text) {
    auto start = steady_clock::now();
    while (!serialsend(port, static_cast<unsigned char>(c), status)) {
      if (steady_clock::now() - start >= patience) return failed(status);
    }
  }
  return done(status);
}

}  // namespace

const PortDriver serialdriver = {
    serialclose, serialclearinput, serialready, serialreceive, serialsend, serialreceiveline, serialsendstring,
};

bool serialopen(int baud, int databits, int stopbits, int parity, int handshake, const std::string& name,
                int& port, int& status) {
  status = 0;
  port = portindex(dosdevice(name, PortKind::serial), PortKind::serial);
  serialclose(port, status);
  int fd = uart::open(portpath(PortKind::serial, port));
  if (fd < 0) return false;
  int divisor = divisorof(baud);
  int linecontrol = linecontrolof(databits, stopbits, parity);
  if (divisor == 0 || linecontrol < 0 || handshake < nohandshake || handshake > dsrhandshake ||
      !uart::program(fd, divisor, linecontrol)) {
    uart::close(fd);
    return failed(status);
  }
  // The UART's modem control is set to DTR and RTS before every status read;
  // the lines stay up once raised.
  uart::modemcontrol(fd, uart::dtr | uart::rts);
  lineof(port) = Line{fd, handshake};
  serialclearinput(port, status);
  return done(status);
}
