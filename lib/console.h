// Console output: every message is formatted printf-style into the one message
// buffer and written to standard output at once, unbuffered.
#pragma once

#include <string>
#include <string_view>

// CR LF, the line end of every console message and of every text line written.
inline constexpr const char* crlf = "\r\n";
inline constexpr char bell = 7;

// Puts the standard streams into binary mode. POSIX streams are binary already.
void stdbinary();

// Writes `text` to standard output in one write (retried until all is out).
// Returns the number of bytes written or -1; callers ignore it.
long conwrite(std::string_view text);

// Holds `text` back until the next conwrite (or the program's end), which
// writes it first: for output that would not change what the screen shows,
// such as a meter reading equal to the one on screen.
void conwritelater(std::string_view text);

// Writes what conwritelater holds back.
void conflush();

// How many times conwrite has written: tells whether anything came between.
unsigned long conwrites();

// Formats into the message buffer and writes it with conwrite.
void conprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message buffer, exposed for callers that build a message in pieces.
std::string& msgbuf();
