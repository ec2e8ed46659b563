// Number text as the interchange file writes it: integers as "%d"/"%ld",
// reals as "%.15g" (15 significant digits, trailing zeros dropped, exponent
// form below 1e-4 and from 1e15). Byte for byte what printf gives, faster.
#pragma once

#include <cstdint>
#include <string>

void appendint(std::string& out, int64_t value);

// "%2d": values below 10 get one leading blank.
void appendint2(std::string& out, int64_t value);

// "%.15g" of `value` (a single real is widened to double first).
void appendreal(std::string& out, double value);
