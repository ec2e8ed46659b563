// JSON text for tarvoinfo's --json: strings, reals that keep every bit, and
// records written from the walk of their fields.
#pragma once

#include <string>
#include <string_view>

#include "tarvo/records.h"

namespace info {

// The version of the JSON Lines schema that man tarvoinfo documents; every
// object carries it as "schema".
inline constexpr int schemaversion = 1;

// Appends `text` as a JSON string: quotes, backslashes and control
// characters escaped, and every byte that does not begin a well-formed
// UTF-8 sequence (a file name may hold any bytes) as U+FFFD.
void appendstring(std::string& out, std::string_view text);

// Appends a real as the shortest number that reads back as the same value
// (the same 32-bit value for a single), or "NaN", "Infinity" and
// "-Infinity" as strings, which JSON has no numbers for.
void appendreal(std::string& out, double x, bool single = false);

// Appends a field's value: a number, a string, or an array of level numbers.
void appendvalue(std::string& out, const tarvo::Field& field);

// Appends "fields" (and for a picture object "classfields"): one member per
// key, whose value is the key's one value, or the array of its values when
// the key has several.
void appendfields(std::string& out, const tarvo::Record& record);

// Appends ",\"shapes\":[...]" for the record's shapes, when it has any:
// each an object of "kind", "level", "pen", "record", and what its kind has
// ("points", "closed", "centre", "axes", "rotation", "start", "sweep",
// "height", "text", "class").
void appendshapes(std::string& out, const tarvo::Record& record);

}  // namespace info
