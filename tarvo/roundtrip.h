// Whether a file survives the round trip through the interchange text byte
// for byte: the file is translated to text and back in memory, as tarvo /t
// and tarvo /d would, and the two are compared record by record. Each
// difference names the record, its bytes, the field they belong to and why
// the text did not carry them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/records.h"

namespace tarvo {

struct Difference {
  int64_t record = -1;  // the record's number; -1 for the file as a whole
  std::string kind;     // the record's kind, and its class for a picture object ("PICDATA LINEO")
  int first = 0;        // the bytes of the record that differ, [first, last]
  int last = 0;
  std::string key;      // the field's key ("DL", "DL 2" for its second value); "" for none
  std::string why;      // one sentence
};

struct RoundTrip {
  bool survives = false;
  std::string failure;  // what a translation that failed said; empty if none did
  int64_t bytes = 0;    // how many bytes differ (in records of both)
  std::vector<Difference> differences;
};

// Translates `file`, the bytes of a file of `kind`, to text and back and
// compares.
RoundTrip roundtrip(FileKind kind, std::string_view file);

}  // namespace tarvo
