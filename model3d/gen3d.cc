#include "model3d/gen3d.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "interchange/fieldtext.h"
#include "text/bits.h"
#include "text/random.h"
#include "model3d/layout3d.h"

namespace model3d {

namespace {

using fields::Type;
using fields::Value;

// The double nearest a decimal of 1 to 15 significant digits, 10^low to
// 10^high in magnitude, either sign; now and then a round number or 0.
double decimal(uint64_t& state, int low, int high) {
  switch (below(state, 8)) {
    case 0: return 0.0;
    case 1: return static_cast<double>(static_cast<int64_t>(below(state, 2001)) - 1000);
    default: break;
  }
  int digits = 1 + static_cast<int>(below(state, 15));
  std::string text = below(state, 2) ? "-" : "";
  text += static_cast<char>('1' + below(state, 9));
  text += '.';
  for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + below(state, 10));
  text += 'e';
  text += std::to_string(low + static_cast<int>(below(state, static_cast<uint64_t>(high - low + 1))));
  return std::strtod(text.c_str(), nullptr);
}

double realvalue(uint64_t& state, const Value& v) {
  for (;;) {
    double x = v.has(fields::clamp) ? decimal(state, -7, 6) : decimal(state, -7, 20);
    if (v.has(fields::clamp) && std::fabs(x) > 9999999.0) continue;
    if (v.has(fields::small) && x != 0 && std::fabs(x) < 1e-7) continue;
    if (v.type == Type::single) {
      float f = static_cast<float>(x);
      // Now and then any single at all, tiny and subnormal ones included
      // where no small-value rule makes them 0.
      if (!v.has(fields::small) && below(state, 8) == 0) {
        f = std::ldexp(static_cast<float>(below(state, 1u << 24)), -static_cast<int>(below(state, 170)));
        if (below(state, 2)) f = -f;
      }
      if (v.has(fields::small) && f != 0 && std::fabs(f) < 1e-7f) continue;
      if (v.has(fields::clamp) && std::fabs(f) > 9999999.0f) continue;
      return f;
    }
    return x;
  }
}

// A word of visible characters other than the blank ("A" to "z" only for a
// name that is written as its letters), at most the field's room. An empty
// text reads back as the field's new value, so it is made only where that
// value is empty too.
std::string textvalue(uint64_t& state, const Value& v, bool mayempty) {
  size_t room = v.has(fields::noterm) ? v.a : v.a - 1u;
  size_t length = mayempty ? below(state, room + 1) : 1 + below(state, room);
  std::string word;
  for (size_t i = 0; i < length; ++i) {
    word += v.has(fields::letters) ? static_cast<char>('A' + below(state, 'z' - 'A' + 1))
                                   : static_cast<char>('!' + below(state, '~' - '!' + 1));
  }
  return word;
}

int64_t integervalue(uint64_t& state, const Value& v) {
  switch (v.type) {
    case Type::byte: return static_cast<int64_t>(below(state, 256));
    case Type::word: return static_cast<int16_t>(nextrandom(state));
    case Type::long32:
      return below(state, 4) == 0 ? static_cast<int64_t>(below(state, 21)) - 10
                                  : static_cast<int64_t>(static_cast<int32_t>(nextrandom(state)));
    case Type::bits: return static_cast<int64_t>(below(state, uint64_t{1} << (v.a - v.b + 1)));
    default: return 0;
  }
}

void randomvalue(uint64_t& state, uint8_t* record, const Value& v) {
  if (v.has(fields::fixed54)) return;  // the version: 54, as the new record has it
  switch (v.type) {
    case Type::single:
    case Type::real: fields::setnumber(record, v, realvalue(state, v)); break;
    case Type::text: fields::settext(record, v, textvalue(state, v, fields::textof(record, v).empty())); break;
    case Type::levels:
      for (unsigned n = v.a; n < unsigned{v.a} + v.b; ++n) bitset(record + v.offset, n, static_cast<int>(below(state, 2)));
      break;
    default: fields::setnumber(record, v, static_cast<double>(integervalue(state, v)));
  }
}

// Every kind; the first record of a scene is a HEADER.
const Kind& randomkind(uint64_t& state, size_t index) {
  auto kinds = allkinds();
  if (index == 0) return *kindof(HEADER);
  return kinds[below(state, kinds.size())];
}

}  // namespace

SceneGenerator::SceneGenerator(uint64_t seed) : state_(seed) {}

void SceneGenerator::next(uint8_t* record) {
  const Kind& kind = randomkind(state_, index_++);
  newrecord(kind, record);
  std::string written;
  for (const fields::Line& line : kind.lines) {
    // The reader takes at most 80 characters of value text; the rest of a
    // longer line would be read as a line of its own.
    do {
      for (const Value& v : line.all()) randomvalue(state_, record, v);
      written.clear();
      fields::writeline(written, line, record, currentversion);
    } while (written.size() > 3 + 80);
  }
}

std::string generatescene(uint64_t seed, size_t records) {
  std::string bytes(records * recordsize, '\0');
  SceneGenerator generator(seed);
  for (size_t i = 0; i < records; ++i) generator.next(reinterpret_cast<uint8_t*>(bytes.data()) + i * recordsize);
  return bytes;
}

}  // namespace model3d
