// Reading and writing the key lines of a record table: the one engine that
// every record kind of every translation goes through.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/fieldtable.h"

namespace fields {

// The longest key line that putline writes.
inline constexpr int maxline = 512;

// Writes the key line of `line` for `record` at `out` ("KEY: v1 v2 ..."),
// which has room for maxline characters, and returns its end. `version`
// decides the lines that exist only from version 54 on.
char* putline(char* out, const Line& line, const uint8_t* record, int version);

// The same, appended to a string.
void writeline(std::string& out, const Line& line, const uint8_t* record, int version);

// The line of `table` that a label names: its first two characters are the
// key (the whole label, colon included, for a wholelabel line). Null if none.
const Line* findline(Table table, std::string_view label);

// The line of `table` with the key `key`; it must exist.
const Line& keyed(Table table, std::string_view key);

// Scans `text` with the conversions of the line's values, in order, and
// stores what it read; a value that the text does not supply keeps its
// field. Clamps and the angle reduction then apply to every value.
void applyline(const Line& line, std::string_view text, uint8_t* record);

// Whether the values of `line` are the same in two records: integers and
// bits equal, reals within 1e-7, texts equal up to their terminators.
bool samevalues(const Line& line, const uint8_t* a, const uint8_t* b);

// samevalues for each line of one table, ready for records of `size` bytes
// (at least 8): a line whose values are all plain integers and bits lying
// within 8 bytes is compared as one masked word, the others as samevalues
// compares them. Made once for a table, used for every record.
class SameValues {
 public:
  SameValues(Table table, size_t size);

  // samevalues(table[i], a, b).
  bool operator()(size_t i, const uint8_t* a, const uint8_t* b) const {
    const Window& w = windows_[i];
    if (w.mask == 0) return samevalues(*w.line, a, b);
    uint64_t x, y;
    std::memcpy(&x, a + w.offset, sizeof x);
    std::memcpy(&y, b + w.offset, sizeof y);
    return ((x ^ y) & w.mask) == 0;
  }

 private:
  struct Window {
    const Line* line;
    uint64_t mask;  // the bits of the values in the word at offset; 0: compare as samevalues
    size_t offset;
  };
  std::vector<Window> windows_;
};

// Copies the values of `line` from `from` into `to`.
void copyvalues(const Line& line, uint8_t* to, const uint8_t* from);

// Stores a number or a text into one field, as a key line would.
void setnumber(uint8_t* record, const Value& value, double number);
void settext(uint8_t* record, const Value& value, std::string_view text);

// The number a field holds (integers exactly, reals widened).
double number(const uint8_t* record, const Value& value);

// The text a text field holds, up to its terminator or the end of its space.
std::string_view textof(const uint8_t* record, const Value& value);

// clampreal / clampfloat: into -9999999 .. 9999999.
double clampreal(double x);
float clampfloat(float x);

}  // namespace fields
