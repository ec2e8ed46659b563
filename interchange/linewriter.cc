#include "interchange/linewriter.h"

#include <algorithm>
#include <cmath>

#include "text/bytes.h"

namespace fields {

namespace {

// The head of a line as putline writes it: the key, ':' and the blank only
// where the line has one, in the first bytes of a word.
uint64_t headof(const Line& line) {
  const char head[4] = {line.key[0], line.key[1], ':', line.has(noblank) ? '\0' : ' '};
  uint32_t four;
  std::memcpy(&four, head, sizeof four);
  return four;
}

}  // namespace

LineWriter::LineWriter(Table table, size_t size) {
  steps_.reserve(table.size());
  for (const Line& line : table) {
    Step step;
    step.line = &line;
    const Value& v = line.values[0];
    // The field's bytes in the record and the bits of them that it holds.
    size_t bytes = 0;
    unsigned low = 0, width = 0;
    bool signedtype = false;
    switch (v.type) {
      case Type::byte: bytes = 1, width = 8; break;
      case Type::word: bytes = 2, width = 16, signedtype = true; break;
      case Type::uword: bytes = 2, width = 16; break;
      case Type::long32: bytes = 4, width = 32, signedtype = true; break;
      case Type::bits: bytes = 2, low = v.b, width = v.a - v.b + 1u; break;
      default: break;
    }
    bool plain = line.count == 1 && line.placeholder == nullptr && bytes > 0 &&
                 (v.flags & (fixed54 | pad2)) == 0 && size >= 8 && v.offset + bytes <= size;
    if (plain) {
      step.line = nullptr;
      // The word starts at the field, or earlier where the record would
      // end within it.
      step.window = static_cast<uint32_t>(std::min(size_t{v.offset}, size - 8));
      step.shift = static_cast<uint8_t>(8 * (v.offset - step.window) + low);
      step.mask = (uint64_t{1} << width) - 1;  // width is at most 32
      step.sign = signedtype ? uint64_t{1} << (width - 1) : 0;
      step.head = headof(line);
      step.headlength = line.has(noblank) ? 3 : 4;
    }
    bool reals = line.count > 0 && line.placeholder == nullptr;
    for (const Value& value : line.all()) {
      size_t end = value.offset + (value.type == Type::real ? 8u : 4u);
      reals = reals && value.isreal() && !value.has(fixed54) && end <= size;
    }
    if (reals) {
      step.reals = true;
      step.head = headof(line);
      step.headlength = line.has(noblank) ? 3 : 4;
    }
    steps_.push_back(step);
  }
}

char* LineWriter::putreals(char* out, const Step& step, const uint8_t* record) {
  std::memcpy(out, &step.head, sizeof step.head);
  out += step.headlength;
  for (const Value& v : step.line->all()) {
    double x = v.type == Type::single ? static_cast<double>(load<float>(record, v.offset))
                                      : load<double>(record, v.offset);
    if (v.has(small) && std::fabs(x) < 1e-7) x = 0;
    out = putreal(out, x);
    *out++ = ' ';
  }
  return out - 1;
}

}  // namespace fields
