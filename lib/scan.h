// Number and word scanning with exactly the results of the C library's sscanf
// conversions "%hd", "%ld", "%lf", "%f" and "%s" / "%Ns": leading white space
// is skipped, and a conversion that finds no number fails and leaves its
// target alone. Each function advances `in` past what it consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "%ld": a 64-bit long; out-of-range values saturate as strtol does.
bool scanlong(std::string_view& in, int64_t& out);

// "%hd": the low 16 bits of what "%ld" would read.
bool scanshort(std::string_view& in, int16_t& out);

// "%lf" and "%f": correctly rounded to double or single.
bool scandouble(std::string_view& in, double& out);
bool scanfloat(std::string_view& in, float& out);

// "%s" with an optional field width: one run of non-blank characters.
bool scanword(std::string_view& in, std::string& out, size_t width = SIZE_MAX);
// The same, the word given as a view of `in`'s text.
bool scanword(std::string_view& in, std::string_view& out, size_t width = SIZE_MAX);
