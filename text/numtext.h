// Number text as the interchange file writes it: integers as "%d"/"%ld",
// reals as "%.15g" (15 significant digits, trailing zeros dropped, exponent
// form below 1e-4 and from 1e15). Byte for byte what printf gives, faster.
#pragma once

#include <cstdint>
#include <string>

// The longest text any of these writes.
inline constexpr int maxnumber = 32;

// Each writes at `out` (which has room for maxnumber characters) and returns
// the end of what it wrote. The room past that end may be written too (whole
// blocks of digits are stored at once): its bytes are left undefined.
char* putint(char* out, int64_t value);
char* putint2(char* out, int64_t value);  // "%2d": one leading blank below 10
char* putreal(char* out, double value);   // "%.15g"; a single is widened first

void appendint(std::string& out, int64_t value);
void appendint2(std::string& out, int64_t value);
void appendreal(std::string& out, double value);
