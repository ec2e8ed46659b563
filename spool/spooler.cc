/*
 * Copies a spool file to a plotter port while keeping a percentage up to date on the console. The
 * file is opened first, then the port, then readiness is checked, and each failure closes what was
 * opened before it. The loop reads a piece, sends it byte by byte and redraws the figure.
 */
#include "spool/spooler.h"

#include <cerrno>

#include "console/console.h"
#include "platform/file.h"
#include "console/ioresult.h"
#include "reading/lineio.h"
#include "spool/driver.h"
#include "spool/parallel.h"
#include "spool/serial.h"

namespace {

constexpr int failure = -1;
constexpr char backspace = 8;

// The pieces of the spool file: at most 80 bytes, ending at a CR or LF.
constexpr int piecesize = 80;

bool openport(PortKind kind, const std::string& name, int& port, int& status) {
  if (kind == PortKind::parallel) return parallelopen(name, port, status);
  return serialopen(9600, 4, 2, 0, xonxoff, name, port, status);
}

}  // namespace

// 999 of 1000 bytes is 99.9 and shows as 99. An empty file also gives 99, which avoids dividing by
// zero.
int percentsent(int64_t sent, int64_t total) {
  if (total <= 0) return 99;
  double percent = static_cast<double>(sent) / static_cast<double>(total) * 100.0;
  return percent > 99.0 ? 99 : static_cast<int>(percent);
}

const PortDriver& driverof(PortKind kind) { return kind == PortKind::parallel ? paralleldriver : serialdriver; }

int spool(const std::string& path, const std::string& shown, const std::string& portname, PortKind kind) {
  return spool(path, shown, portname, kind, driverof(kind));
}

// `driver` serves the ready, send and close calls; the opening itself goes through openport,
// whatever driver is passed.
int spool(const std::string& path, const std::string& shown, const std::string& portname, PortKind kind,
          const PortDriver& driver) {
  int handle = fileopen(path, 0);
  if (handle < 0) {
    conprintf("%sCannot open spoolfile: %s%s", crlf, shown.c_str(), crlf);
    return failure;
  }
  int port = 0;
  int status = 0;
  if (!openport(kind, portname, port, status)) {
    conprintf("%sError opening port %s%s.", crlf, portname.c_str(), crlf);
    fileclose(handle);
    return failure;
  }
  int64_t total = filelength(handle, 1);
  int64_t sent = 0;
  conprintf("Spooling %s:  0%%", shown.c_str());
  if (!driver.ready(port, status)) {
    conprintf("%sNo plotter is connected to %s%s.", crlf, portname.c_str(), crlf);
    driver.close(port, status);
    fileclose(handle);
    return failure;
  }
  std::string piece;
  for (;;) {
    // Cleared before each read, so an errno left by console output or sending is not taken for a
    // failed read.
    errno = 0;
    if (lineread(handle, piece, piecesize, 1) < 0) break;
    sent += static_cast<int64_t>(piece.size());
    for (char byte : piece) {
      // A refused byte is offered again until it is taken, without a limit, so a stopped plotter
      // holds the spool rather than losing data.
      while (!driver.send(port, static_cast<unsigned char>(byte), status)) {
      }
    }
    // Three backspaces cover the two-digit number and its percent sign, which is why percentsent
    // stops at 99.
    conprintf("%c%c%c%2d%c", backspace, backspace, backspace, percentsent(sent, total), '%');
  }
  // The end of the file leaves errno 0; anything else is a failed read, which
  // must not pass for a completed spool.
  bool readfailed = errno != 0;
  if (readfailed) ioresult(-1);
  driver.close(port, status);
  fileclose(handle);
  if (readfailed) return failure;
  conprintf("%c%c%c100%c%s", backspace, backspace, backspace, '%', crlf);
  return 0;
}
