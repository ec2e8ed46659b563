// The walk of one record table over a record: the one place where the
// reading API turns a layout into fields, for every kind of every file.
#pragma once

#include <cstdint>

#include "interchange/fieldtable.h"
#include "tarvo/records.h"

namespace tarvo::detail {

enum class Part { common, classpart };

// Appends a Field to `record.fields` for every value of every key line of
// `table` (a line that carries no value, such as a fixed one, gives none),
// and a Damage for each value that the text direction would not store as it
// is: a clamped real beyond -9999999 .. 9999999, an angle outside one turn,
// a real that is not a number where either applies. `version` is the
// file's: the text of a file of another version than 54 writes a fixed
// value for the lines that exist only from 54 on.
void walk(fields::Table table, const uint8_t* bytes, Part part, Record& record, int version);

// The bytes that a value of the table spans in its record: [first, last].
struct Span {
  int first;
  int last;
};
Span spanof(const fields::Value& value);

}  // namespace tarvo::detail
