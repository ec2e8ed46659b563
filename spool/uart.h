// A serial device on Linux seen through the registers of the PC's 8250 UART:
// the divisor and line control that program it, the modem control lines, the
// data ready and transmit holding register empty bits of the line status, and
// the DSR bit of the modem status. The serial driver is written against these
// functions; this file holds everything that termios and ioctl do for it.
#pragma once

#include <chrono>
#include <string>

namespace uart {

// Line control register bits.
inline constexpr int twostopbits = 0x04;
inline constexpr int parityon = 0x08;
inline constexpr int evenparity = 0x10;
// Modem control register bits.
inline constexpr int dtr = 0x01;
inline constexpr int rts = 0x02;

// Opens the device for reading and writing without waiting and without making
// it the controlling terminal. Returns the descriptor or -1.
int open(const std::string& path);
void close(int fd);

// Programs the line as the UART would be with the baud rate divisor of its
// 1.8432 MHz clock and the line control bits 0-4 (data bits - 5, stop bits,
// parity): raw mode, receiver on, modem lines and flow control ignored by the
// system. False if the device is not a terminal or has no such speed.
bool program(int fd, int divisor, int linecontrol);

// Raises the modem control lines given (dtr, rts); a device without modem
// lines ignores it.
void modemcontrol(int fd, int lines);

// Line status bit 0: a received byte is waiting.
bool dataready(int fd);
// Line status bit 5: the line takes a byte now. The system's output queue
// stands for the holding register; it counts as empty while it holds fewer
// bytes than a receiver's XOFF can be expected to allow for.
bool holdingempty(int fd);
// Modem status bit 5: DSR is on. A device without modem lines (a
// pseudo-terminal) counts as ready.
bool dsr(int fd);

// The received byte, or -1 if none was waiting after all.
int readdata(int fd);
// Hands the byte to the line; false if the line does not take it now.
bool writedata(int fd, unsigned char byte);

// Wait until a byte may have arrived, or the line may take a byte, or the
// timeout has passed (never spinning; see device::await).
void awaitdata(int fd, std::chrono::milliseconds timeout);
void awaitholding(int fd, std::chrono::milliseconds timeout);

}  // namespace uart
