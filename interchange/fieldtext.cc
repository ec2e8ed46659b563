/*
 * Turns fields of a raw record into key line text and back, driven by the table's Value entries.
 * Writing goes from putline through putvalue, which switches on the type; reading goes from
 * findline or keyed to applyline, which hands scanvalue a shrinking view of the text and then
 * makes a second pass for clamps and angles. The comparing, copying and number functions walk the
 * same entries, so a new Type needs a case in each switch. Apart from SameValues, which prepares
 * masks for one table, nothing is remembered between calls: all state is in the caller's record.
 */
#include "interchange/fieldtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geom/geom.h"
#include "text/bits.h"
#include "text/bytes.h"
#include "text/numtext.h"
#include "text/scan.h"
#include "text/strings.h"

namespace fields {

namespace {

// Below 2^24, so a float holds it exactly and clampfloat's cast does not round it.
constexpr double limit = 9999999.0;

int64_t integer(const uint8_t* record, const Value& v) {
  switch (v.type) {
    case Type::byte: return record[v.offset];
    case Type::word: return load<int16_t>(record, v.offset);
    case Type::uword: return load<uint16_t>(record, v.offset);
    case Type::long32: return load<int32_t>(record, v.offset);
    case Type::bits: return getbits(record, v.offset, v.a, v.b);
    default: return 0;
  }
}

// The switch test comes before the cut to the field's width. With nonzero, a one-bit field given 4
// stores 1, where the low bit alone would be 0. Without it the low bits stay, so 300 in a byte
// becomes 44. Reals, texts and levels are left untouched.
[[gnu::always_inline]] inline void setinteger(uint8_t* record, const Value& v, int64_t n) {
  if (v.has(nonzero)) n = n != 0;
  uint64_t u = static_cast<uint64_t>(n);
  switch (v.type) {
    case Type::byte: record[v.offset] = static_cast<uint8_t>(u); break;
    case Type::word:
    case Type::uword: store<uint16_t>(record, v.offset, static_cast<uint16_t>(u)); break;
    case Type::long32: store<uint32_t>(record, v.offset, static_cast<uint32_t>(u)); break;
    case Type::bits: setbits(record, v.offset, v.a, v.b, static_cast<unsigned>(u & 0xFFFF)); break;
    default: break;
  }
}

double realof(const uint8_t* record, const Value& v) {
  return v.type == Type::single ? static_cast<double>(load<float>(record, v.offset))
                                : load<double>(record, v.offset);
}

// The space a text may fill: all of it, or all but the terminator.
size_t textroom(const Value& v) { return v.has(noterm) ? v.a : v.a - 1u; }

// Copies a text field's bytes into a line. A CR, an LF or a Ctrl-Z would end
// the line (a Ctrl-Z the whole text) for every reader, and lose the rest of
// the record or of the drawing on the way back: each is written as a blank.
char* puttext(char* out, std::string_view text) {
  for (char c : text) *out++ = c == '\r' || c == '\n' || c == '\x1A' ? ' ' : c;
  return out;
}

// An integer field as "%d" (or "%2d"); the version field always as 54.
inline char* putinteger(char* out, const Value& v, int64_t n) {
  // fixed54 wins when both flags are set.
  if ((v.flags & (fixed54 | pad2)) != 0) [[unlikely]] {
    return v.has(fixed54) ? putint(out, 54) : putint2(out, n);
  }
  return putint(out, n);
}

char* putvalue(char* out, const Value& v, const uint8_t* record) {
  // One dispatch on the type, each field loaded as it is stored.
  switch (v.type) {
    case Type::byte: return putinteger(out, v, record[v.offset]);
    case Type::word: return putinteger(out, v, load<int16_t>(record, v.offset));
    case Type::uword: return putinteger(out, v, load<uint16_t>(record, v.offset));
    case Type::long32: return putinteger(out, v, load<int32_t>(record, v.offset));
    case Type::bits: return putinteger(out, v, getbits(record, v.offset, v.a, v.b));
    case Type::single:
    case Type::real: {
      if (v.has(fixed54)) [[unlikely]] return putint(out, 54);
      double x = realof(record, v);
      // Only the printed copy becomes 0; the record keeps its tiny value.
      if (v.has(small) && std::fabs(x) < 1e-7) x = 0;
      return putreal(out, x);
    }
    case Type::text: {
      if (v.has(fixed54)) [[unlikely]] return putint(out, 54);
      std::string_view t = textof(record, v);
      // The range follows the character codes, so the six characters between "Z" and "a", such as
      // "_", pass too. "Ab1c" is written as "Ab".
      if (v.has(letters)) {
        size_t n = 0;
        while (n < t.size() && n < textroom(v) && t[n] >= 'A' && t[n] <= 'z') ++n;
        t = t.substr(0, n);
      }
      return puttext(out, t);
    }
    case Type::levels:
      if (v.has(fixed54)) [[unlikely]] return putint(out, 54);
      for (unsigned n = v.a; n < unsigned{v.a} + v.b; ++n) *out++ = static_cast<char>('0' + bittest(record + v.offset, n));
      return out;
  }
  return out;
}

void storelevels(uint8_t* record, const Value& v, std::string_view text) {
  // Bit n of the array is bit n mod 8 of its byte n / 8, as bitset sets it.
  // The digits are gathered first, the bits they reach then changed a byte
  // at a time.
  unsigned shift = v.a % 8u, count = v.b;
  // Both masks below are shifted left within 64 bits, so the shift and the count together must
  // fit; longer arrays are set bit by bit.
  if (shift + count > 64) {
    unsigned n = v.a, end = unsigned{v.a} + v.b;
    for (char c : text) {
      if (n >= end) break;
      if (c == ' ') continue;
      bitset(record + v.offset, n++, c != '0');
    }
    return;
  }
  // `reached` marks the bits that got a digit and `set` those whose digit is not "0"; bits without
  // a digit keep their value. For "1 0 1 1" from bit 1, reached is 1111 and set 1101 in binary,
  // with the first digit lowest; shifted by 1 they are 0x1E and 0x1A, and one byte changes.
  uint64_t reached = 0, set = 0;
  unsigned k = 0;
  for (char c : text) {
    if (k >= count) break;
    if (c == ' ') continue;
    uint64_t bit = uint64_t{1} << k++;
    reached |= bit;
    if (c != '0') set |= bit;
  }
  uint8_t* bytes = record + v.offset + v.a / 8u;
  reached <<= shift;
  set <<= shift;
  for (unsigned b = 0; b < (shift + k + 7) / 8; ++b) {
    auto mask = static_cast<uint8_t>(reached >> (8 * b));
    bytes[b] = static_cast<uint8_t>((bytes[b] & ~mask) | (static_cast<uint8_t>(set >> (8 * b)) & mask));
  }
}

// Reads one value from the front of `in`; false when the text supplies none.
bool scanvalue(std::string_view& in, uint8_t* record, const Value& v) {
  switch (v.type) {
    case Type::single: {
      float x;
      if (!scanfloat(in, x)) return false;
      store<float>(record, v.offset, x);
      return true;
    }
    case Type::real: {
      double x;
      if (!scandouble(in, x)) return false;
      store<double>(record, v.offset, x);
      return true;
    }
    case Type::long32: {
      int64_t x;
      // Scanned in 64 bits and then cut by setinteger, so -5000000000 is stored as -705032704.
      if (!scanlong(in, x)) return false;
      setinteger(record, v, x);
      return true;
    }
    case Type::text: {
      // Takes everything left, so a value placed after this one in the table would find no text.
      if (v.has(rest)) {
        settext(record, v, in);
        in = {};
        return true;
      }
      std::string_view word;
      if (!scanword(in, word, v.has(word10) ? 10 : SIZE_MAX)) return false;
      settext(record, v, word);
      return true;
    }
    case Type::levels:
      storelevels(record, v, in);
      in = {};
      return true;
    default: {
      // Looks at a fixed position, so the text must still have its blank after the colon: " 5"
      // stores 1 and " 0" stores 0. `in` is not advanced, so a value after this one would scan the
      // same characters.
      if (v.has(secondchar)) {
        if (in.size() < 2) return false;
        setinteger(record, v, in[1] != '0');
        return true;
      }
      // Unsigned words pass through the signed scan as well: "-1" ends up as 65535 in a uword.
      int16_t x;
      if (!scanshort(in, x)) return false;
      setinteger(record, v, x);
      return true;
    }
  }
}

}  // namespace

// NaN fails both comparisons and comes back unchanged.
double clampreal(double x) {
  if (x > limit) return limit;
  if (x < -limit) return -limit;
  return x;
}

float clampfloat(float x) {
  if (x > limit) return static_cast<float>(limit);
  if (x < -limit) return static_cast<float>(-limit);
  return x;
}

// The search stops at the end of the field, so a text without a terminator is read no further than
// its space. The view points into the record and changes with it.
std::string_view textof(const uint8_t* record, const Value& v) {
  const char* start = reinterpret_cast<const char*>(record + v.offset);
  const void* nul = std::memchr(start, 0, v.a);
  size_t length = nul == nullptr ? v.a : static_cast<size_t>(static_cast<const char*>(nul) - start);
  return {start, length};
}

// Without noterm the space must be at least 1, as textroom subtracts the terminator from it. A
// space of 8 keeps 7 characters: "longword" becomes "longwor". `text` must not overlap the field,
// because it is copied with memcpy.
void settext(uint8_t* record, const Value& v, std::string_view text) {
  size_t n = std::min(text.size(), textroom(v));
  char* start = reinterpret_cast<char*>(record + v.offset);
  std::memcpy(start, text.data(), n);
  std::memset(start + n, 0, v.a - n);
  if (v.has(lower)) {
    for (size_t i = 0; i < n; ++i) start[i] = chlower(start[i]);
  }
}

char* putline(char* out, const Line& line, const uint8_t* record, int version) {
  // A line from fixedline has no since54 flag and takes this path for every version; one from
  // line54 takes it for every version but 54.
  if (line.placeholder != nullptr && (!line.has(since54) || version != 54)) {
    size_t length = std::strlen(line.placeholder);
    std::memcpy(out, line.placeholder, length);
    return out + length;
  }
  // The key, its colon and the blank before the first value in one store;
  // the blank stays only where the line has one.
  const char head[4] = {line.key[0], line.key[1], ':', ' '};
  // Four bytes are stored even when `out` moves on by 3; the next value then overwrites the blank,
  // or it lies past the returned end.
  std::memcpy(out, head, sizeof head);
  out += line.has(noblank) || line.count == 0 ? 3 : 4;
  for (uint8_t i = 0; i < line.count; ++i) {
    if (i > 0) *out++ = ' ';
    out = putvalue(out, line.values[i], record);
  }
  return out;
}

void writeline(std::string& out, const Line& line, const uint8_t* record, int version) {
  // putline does not check the length, so a table line must be laid out to fit maxline at its
  // longest. Neither a terminator nor a line end is added.
  char text[maxline];
  out.append(text, putline(text, line, record, version));
}

const Line* findline(Table table, std::string_view label) {
  if (label.size() < 2) return nullptr;
  for (const Line& line : table) {
    if (line.key[0] != label[0] || line.key[1] != label[1]) continue;
    // The first line with the key decides: a failed whole label ends the search, and later lines
    // with the same key are not tried.
    if (line.has(wholelabel) && (label.size() < 3 || label[2] != ':')) return nullptr;
    return &line;
  }
  return nullptr;
}

// The key is exactly two characters, without the colon. The reference points into the table's own
// storage.
const Line& keyed(Table table, std::string_view key) {
  for (const Line& line : table) {
    if (key == std::string_view(line.key, 2)) return line;
  }
  __builtin_trap();  // a table without the key is a programming error
}

void applyline(const Line& line, std::string_view text, uint8_t* record) {
  std::string_view in = text;
  for (const Value& v : line.all()) {
    // The first value that finds no text ends the scan, so it and all after it keep their fields:
    // " 8" for two words changes only the first.
    if (!scanvalue(in, record, v)) break;
  }
  if (!line.has(adjusted)) return;
  // Runs over values the text did not supply too, so a field that was out of range before the call
  // is also brought in. The angle step loads a double, so that flag belongs on real values only.
  for (const Value& v : line.all()) {
    if (v.has(clamp)) {
      if (v.type == Type::single) store<float>(record, v.offset, clampfloat(load<float>(record, v.offset)));
      if (v.type == Type::real) store<double>(record, v.offset, clampreal(load<double>(record, v.offset)));
    }
    if (v.has(angle)) store<double>(record, v.offset, normaliseAngle(load<double>(record, v.offset)));
  }
}

bool samevalues(const Line& line, const uint8_t* a, const uint8_t* b) {
  // Each type compared as it is stored, without widening. Reals that are
  // equal need no subtraction; NaN equals nothing, as nearlyEqual says.
  for (const Value& v : line.all()) {
    switch (v.type) {
      case Type::byte:
        if (a[v.offset] != b[v.offset]) return false;
        break;
      case Type::word:
      case Type::uword:
        if (load<uint16_t>(a, v.offset) != load<uint16_t>(b, v.offset)) return false;
        break;
      case Type::long32:
        if (load<uint32_t>(a, v.offset) != load<uint32_t>(b, v.offset)) return false;
        break;
      case Type::bits: {
        // For bits 15 to 12 this is (2 << 3) - 1 = 15, moved up by 12 to 0xF000.
        unsigned mask = ((2u << (v.a - v.b)) - 1) << v.b;
        if (((load<uint16_t>(a, v.offset) ^ load<uint16_t>(b, v.offset)) & mask) != 0) return false;
        break;
      }
      case Type::single:
      case Type::real: {
        double x = realof(a, v), y = realof(b, v);
        if (x != y && !nearlyEqual(x, y)) return false;
        break;
      }
      case Type::text:
        // Bytes after the terminator do not count, so leftovers in the space make no difference.
        if (textof(a, v) != textof(b, v)) return false;
        break;
      case Type::levels:
        for (unsigned n = v.a; n < unsigned{v.a} + v.b; ++n) {
          if (bittest(a + v.offset, n) != bittest(b + v.offset, n)) return false;
        }
        break;
    }
  }
  return true;
}

// Each window keeps a pointer to its line, so the table must outlive this object. Every line gets
// one, even one without values, to keep the indexes equal to the table's.
SameValues::SameValues(Table table, size_t size) {
  for (const Line& line : table) {
    // The bytes the values fill, and the bits of each that count.
    size_t low = size, high = 0;
    bool plain = line.count > 0;
    for (const Value& v : line.all()) {
      size_t width = 0;
      switch (v.type) {
        case Type::byte: width = 1; break;
        case Type::word:
        case Type::uword:
        case Type::bits: width = 2; break;
        case Type::long32: width = 4; break;
        // Reals and texts can be equal with different bytes (0 and -0, or leftovers after a
        // terminator), so a masked compare would not agree with samevalues.
        default: plain = false;
      }
      low = std::min(low, size_t{v.offset});
      high = std::max(high, v.offset + width);
    }
    Window window{&line, 0, 0};
    if (plain && size >= 8 && high <= size && high - low <= 8) {
      // The word starts at the first value's byte, or earlier where the
      // record would end within it.
      window.offset = std::min(low, size - 8);
      for (const Value& v : line.all()) {
        uint64_t bits = v.type == Type::byte     ? 0xFF
                        : v.type == Type::long32 ? 0xFFFFFFFF
                        : v.type == Type::bits   ? ((uint64_t{2} << (v.a - v.b)) - 1) << v.b
                                                 : 0xFFFF;
        // Counts bytes from the low end of the word, as memcpy fills it on a little-endian
        // machine. A word at 62 of a 64-byte record has its window at 56, so its mask is 0xFFFF
        // shifted by 48.
        window.mask |= bits << (8 * (v.offset - window.offset));
      }
    }
    windows_.push_back(window);
  }
}

// Only the line's own fields change; other bits in a shared word stay. Texts are copied with their
// whole space, and an integer marked nonzero arrives as 0 or 1.
void copyvalues(const Line& line, uint8_t* to, const uint8_t* from) {
  for (const Value& v : line.all()) {
    switch (v.type) {
      case Type::single: store<float>(to, v.offset, load<float>(from, v.offset)); break;
      case Type::real: store<double>(to, v.offset, load<double>(from, v.offset)); break;
      case Type::text: std::memcpy(to + v.offset, from + v.offset, v.a); break;
      case Type::levels:
        for (unsigned n = v.a; n < unsigned{v.a} + v.b; ++n) bitset(to + v.offset, n, bittest(from + v.offset, n));
        break;
      default: setinteger(to, v, integer(from, v));
    }
  }
}

// Neither clamps nor reduces angles, unlike applyline. For integer fields the fraction is dropped
// before the nonzero test, so 0.5 stores 0, and `x` must fit in 64 bits. Texts and levels are
// ignored.
void setnumber(uint8_t* record, const Value& v, double x) {
  switch (v.type) {
    case Type::single: store<float>(record, v.offset, static_cast<float>(x)); break;
    case Type::real: store<double>(record, v.offset, x); break;
    case Type::text:
    case Type::levels: break;
    default: setinteger(record, v, static_cast<int64_t>(x));
  }
}

// Texts and levels give 0, from the default case of integer.
double number(const uint8_t* record, const Value& v) {
  return v.isreal() ? realof(record, v) : static_cast<double>(integer(record, v));
}

}  // namespace fields
