/*
 * Turns the bytes of one record into typed fields by following a layout table. walk visits the
 * table's values in order and appends a Field for each, with its place from spanof, its type from
 * typeof and its content decoded by the kind of value. The field then goes to checkrange, which
 * adds a Damage for a real number out of range; it reads the decoded number and the key, so it has
 * to come last.
 */
#include "tarvo/walk.h"

#include <cmath>

#include "interchange/fieldtext.h"
#include "text/bits.h"
#include "text/cp437.h"

namespace tarvo::detail {

namespace {

constexpr double limit = 9999999.0;
constexpr double turn = 6.283185307179586;

ValueType typeof(const fields::Value& v) {
  switch (v.type) {
    case fields::Type::single: return ValueType::single;
    case fields::Type::real: return ValueType::real;
    case fields::Type::bits: return ValueType::flags;
    case fields::Type::text: return ValueType::text;
    case fields::Type::levels: return ValueType::levels;
    default: return ValueType::integer;
  }
}

// The comparisons are negated so that a NaN, which fails every one of them, is reported too. A
// value yields at most one Damage, the clamp being tested before the angle.
void checkrange(const fields::Value& v, const Field& f, Record& record) {
  if (!v.isreal()) return;
  double x = f.real;
  std::string name = std::string(f.key) + (f.count > 1 ? " value " + std::to_string(f.index + 1) : "");
  if (v.has(fields::clamp) && !(std::fabs(x) <= limit)) {
    record.damage.push_back({DamageKind::outofrange,
                             name + " " + realtext(x, f.type == ValueType::single) +
                                 " is beyond -9999999 .. 9999999, where the text direction clamps it",
                             f.key});
  } else if (v.has(fields::angle) && !(x >= 0 && x < turn)) {
    record.damage.push_back({DamageKind::outofrange,
                             name + " " + realtext(x, f.type == ValueType::single) +
                                 " is outside one turn, where the text direction reduces it",
                             f.key});
  }
}

}  // namespace

Span spanof(const fields::Value& v) {
  int at = v.offset;
  switch (v.type) {
    case fields::Type::byte: return {at, at};
    case fields::Type::long32:
    case fields::Type::single: return {at, at + 3};
    case fields::Type::real: return {at, at + 7};
    case fields::Type::text: return {at, at + v.a - 1};
    // With v.a = 20 and v.b = 10 the levels are 20 to 29, which lie in bytes at + 2 and at + 3.
    case fields::Type::levels: {
      int first = v.a, last = v.a + v.b - 1;
      return {at + 2 * (first / 16) + (first % 16) / 8, at + 2 * (last / 16) + (last % 16) / 8};
    }
    // v.a is the highest bit and v.b the lowest: 9 and 6 touch both bytes, 12 and 8 only the
    // second.
    case fields::Type::bits: return {at + (v.b >= 8 ? 1 : 0), at + (v.a >= 8 ? 1 : 0)};
    default: return {at, at + 1};
  }
}

void walk(fields::Table table, const uint8_t* bytes, Part part, Record& record, int version) {
  for (const fields::Line& line : table) {
    for (int i = 0; i < line.count; ++i) {
      const fields::Value& v = line.values[i];
      Field& f = record.fields.emplace_back();
      f.key = line.key;
      f.index = i;
      f.count = line.count;
      f.classpart = part == Part::classpart;
      Span span = spanof(v);
      f.offset = span.first;
      f.size = span.last - span.first + 1;
      f.type = typeof(v);
      // fixed54 wins over the line's placeholder. Either way the value is still decoded from the
      // bytes below.
      if (v.has(fields::fixed54)) f.fixed = "54";
      else if (line.has(fields::since54) && version != 54) f.fixed = line.placeholder;
      switch (v.type) {
        case fields::Type::single:
        case fields::Type::real: f.real = fields::number(bytes, v); break;
        case fields::Type::text: appendutf8(f.text, fields::textof(bytes, v)); break;
        case fields::Type::levels:
          for (int n = v.a; n < v.a + v.b; ++n) {
            if (bittest(bytes + v.offset, static_cast<size_t>(n))) f.levels.push_back(n);
          }
          break;
        case fields::Type::bits:
          f.bits = v.a - v.b + 1;
          f.integer = static_cast<int64_t>(fields::number(bytes, v));
          break;
        default: f.integer = static_cast<int64_t>(fields::number(bytes, v)); break;
      }
      checkrange(v, f, record);
    }
  }
}

}  // namespace tarvo::detail
