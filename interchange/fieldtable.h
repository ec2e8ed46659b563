// The declarative record layouts that both directions of every translation
// read. A record kind is a table of key lines; a key line is a list of values;
// a value names one field of the record (where it lies, its type, its bits)
// and the few properties that make it differ from the plain rule (clamped,
// reduced to one turn, lower-cased, read as the whole rest of the line, ...).
//
// The plain rule, from the field's type:
//   byte, bits      printed unsigned with "%d", read with "%hd", low bits kept
//   word            printed signed with "%d", read with "%hd"
//   uword           printed unsigned with "%d", read with "%hd"
//   long32          printed with "%ld", read with "%ld", low 32 bits kept
//   single, real    printed with "%.15g" (a single widened first), read with
//                   "%f" into a single and "%lf" into a double
//   text            printed up to its terminator or the end of its space,
//                   read as one word (or the whole rest) and cut to the
//                   space less the terminator, the rest of the space zeroed
//   levels          one digit per bit of a bit array, no blanks between
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace fields {

enum class Type : uint8_t { byte, word, uword, long32, single, real, bits, text, levels };

// Properties of a value, combined with |.
enum Flag : uint16_t {
  none = 0,
  clamp = 1 << 0,      // read: limited to -9999999 .. 9999999
  angle = 1 << 1,      // read: reduced into one turn with normaliseAngle
  lower = 1 << 2,      // read: the text is lower-cased
  rest = 1 << 3,       // read: the text is the whole rest of the line, blanks kept
  nonzero = 1 << 4,    // read: any value but 0 stores 1 (a switch)
  small = 1 << 5,      // write: a real below 1e-7 in magnitude prints as 0
  pad2 = 1 << 6,       // write: "%2d"
  fixed54 = 1 << 7,    // write: always 54, whatever the record holds
  noterm = 1 << 8,     // text: fills its whole space, no terminator needed
  letters = 1 << 9,    // write: the leading run of bytes "A" to "z" only
  secondchar = 1 << 10,  // read: the value text's second character, "0" or other
  word10 = 1 << 11,    // read: a word of at most 10 characters
};

struct Value {
  Type type = Type::word;
  uint8_t offset = 0;
  uint8_t a = 0;  // bits: highest bit; text: space with terminator; levels: first
  uint8_t b = 0;  // bits: lowest bit; levels: count
  uint16_t flags = none;

  bool has(uint16_t flag) const { return (flags & flag) != 0; }
  bool isreal() const { return type == Type::single || type == Type::real; }
};

constexpr Value byte(uint8_t offset, uint16_t flags = none) { return {Type::byte, offset, 0, 0, flags}; }
constexpr Value word(uint8_t offset, uint16_t flags = none) { return {Type::word, offset, 0, 0, flags}; }
constexpr Value uword(uint8_t offset, uint16_t flags = none) { return {Type::uword, offset, 0, 0, flags}; }
constexpr Value long32(uint8_t offset, uint16_t flags = none) { return {Type::long32, offset, 0, 0, flags}; }
constexpr Value single(uint8_t offset, uint16_t flags = none) { return {Type::single, offset, 0, 0, flags}; }
constexpr Value real(uint8_t offset, uint16_t flags = none) { return {Type::real, offset, 0, 0, flags}; }
// Bits hi..lo of the 16-bit word at `offset`.
constexpr Value bits(uint8_t offset, uint8_t hi, uint8_t lo, uint16_t flags = none) {
  return {Type::bits, offset, hi, lo, flags};
}
constexpr Value bit(uint8_t offset, uint8_t n, uint16_t flags = none) { return bits(offset, n, n, flags); }
// A text in `space` bytes at `offset`, the terminator included.
constexpr Value text(uint8_t offset, uint8_t space, uint16_t flags = none) {
  return {Type::text, offset, space, 0, flags};
}
// Digits of bits first .. first + count - 1 of the bit array at `offset`.
constexpr Value levels(uint8_t offset, uint8_t first, uint8_t count) {
  return {Type::levels, offset, first, count, none};
}

// What a line does besides storing its values; the translators act on it.
enum class Hook : uint8_t { none, version, total };

// Properties of a whole line.
enum LineFlag : uint8_t {
  plain = 0,
  noblank = 1 << 0,     // write "SN:%s": no blank after the colon
  since54 = 1 << 1,     // written from the record only for version 54, else `placeholder`
  wholelabel = 1 << 2,  // read: the whole label with its colon must match
  always = 1 << 3,      // picture attribute written for every object, never held
  adjusted = 1 << 4,    // set by line(): a value is clamped or reduced after the scan
};

inline constexpr int maxvalues = 8;

struct Line {
  char key[3] = {};
  Value values[maxvalues] = {};
  uint8_t count = 0;
  uint8_t flags = plain;
  Hook hook = Hook::none;
  const char* placeholder = nullptr;  // the fixed line of since54, or a line that never changes

  bool has(uint8_t flag) const { return (flags & flag) != 0; }
  std::span<const Value> all() const { return {values, count}; }
};

constexpr Line line(const char (&key)[3], std::initializer_list<Value> values, uint8_t flags = plain,
                    Hook hook = Hook::none) {
  Line made;
  made.key[0] = key[0];
  made.key[1] = key[1];
  made.flags = flags;
  for (const Value& v : values) {
    made.values[made.count++] = v;
    if ((v.flags & (clamp | angle)) != 0) made.flags |= adjusted;
  }
  made.hook = hook;
  return made;
}

// A line written from the record only for version 54; other versions get
// `placeholder` (such as "RA: 0 0") whatever the record holds.
constexpr Line line54(const char (&key)[3], std::initializer_list<Value> values, const char* placeholder) {
  Line made = line(key, values, since54);
  made.placeholder = placeholder;
  return made;
}

// A line that is always written as `placeholder`; reading it stores nothing.
constexpr Line fixedline(const char (&key)[3], const char* placeholder) {
  Line made = line(key, {});
  made.placeholder = placeholder;
  return made;
}

using Table = std::span<const Line>;

}  // namespace fields
