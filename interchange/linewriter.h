// The key lines of one record table made ready for writing. putline works
// out on every call what a line's table entry says: where its key ends, how
// each value is loaded and printed. A LineWriter works that out once, from
// the table, for each of its lines, so that the line that a record kind
// writes most often, a key and one integer field ("VD: 1"), is one load, a
// few shifts and one store of its head and digit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "interchange/fieldtable.h"
#include "interchange/fieldtext.h"
#include "text/numtext.h"

namespace fields {

class LineWriter {
 public:
  // Made for the lines of `table` (which must outlive the writer) in
  // records of `size` bytes (at least 8).
  LineWriter(Table table, size_t size);

  // The number of lines, as in the table.
  size_t size() const { return steps_.size(); }

  // putline(out, table[i], record, version): the same bytes at `out`, which
  // has room for maxline characters, and their end. The room past the end
  // may be written too; its bytes are left undefined.
  char* put(char* out, size_t i, const uint8_t* record, int version) const {
    const Step& step = steps_[i];
    if (step.reals) return putreals(out, step, record);
    if (step.line != nullptr) return putline(out, *step.line, record, version);
    uint64_t word;
    std::memcpy(&word, record + step.window, sizeof word);
    uint64_t field = (word >> step.shift) & step.mask;
    // A signed field gets its sign bit extended, as the load of its type
    // does.
    uint64_t n = (field ^ step.sign) - step.sign;
    if (n < 10) {
      // The head and the digit in one store; the bytes past them are room.
      uint64_t text = step.head | (('0' + n) << (8 * step.headlength));
      std::memcpy(out, &text, sizeof text);
      return out + step.headlength + 1;
    }
    std::memcpy(out, &step.head, sizeof step.head);
    return putint(out + step.headlength, static_cast<int64_t>(n));
  }

 private:
  // A line of one plain integer field (no fixed text, no padding, always
  // written from the record): its head ("VD: ") and the 8-byte word of the
  // record that holds the field, with the field's place in it. A line of
  // reals only (no fixed text), always written from the record: its head,
  // and its values as the table gives them. Any other line is left to
  // putline.
  struct Step {
    const Line* line = nullptr;  // not null: a line of reals, or written by putline
    bool reals = false;          // a line of reals
    uint64_t head = 0;           // the key, ':' and ' ', in the first bytes
    uint64_t mask = 0;           // the field's bits, once shifted down
    uint64_t sign = 0;           // the field's sign bit for a signed type, else 0
    uint32_t window = 0;         // the word's offset in the record
    uint8_t shift = 0;           // where the field starts in the word
    uint8_t headlength = 0;      // 3 or 4: the bytes of head that are written
  };
  static char* putreals(char* out, const Step& step, const uint8_t* record);

  std::vector<Step> steps_;
};

}  // namespace fields
