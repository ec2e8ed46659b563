/*
 * Builds drawings from a seed or from a fixed list of text lines, and compares records field by
 * field. All three walk the field tables of the layout, so a field added to a table is filled and
 * compared without new code here. Random values are drawn from one state passed by reference, so a
 * drawing depends on its seed and on the exact order of the draws. DrawingGenerator chooses status
 * and class, generaterecord fills the record, and makerealistic then overwrites part of a picture
 * with everyday values.
 */
#include "draw2d/gen2d.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "draw2d/defaults2d.h"
#include "interchange/fieldtext.h"
#include "draw2d/layout2d.h"
#include "text/bits.h"
#include "text/bytes.h"
#include "text/random.h"

namespace draw2d {

namespace {

// A real of at most 15 significant digits, within the clamp.
double canonicalreal(uint64_t& state, bool turn) {
  // Whole millionths of a radian under 6.283185, which stays just short of a full turn.
  if (turn) return static_cast<double>(below(state, 6283185)) / 1e6;
  static constexpr double scales[] = {1, 10, 100, 1000, 1e4, 1e6, 1e9};
  double mantissa = static_cast<double>(below(state, 9999999));
  // Seven digits over a power of ten keep the value short: 1234567 with scale 1000 gives 1234.567.
  // A zero mantissa with the minus sign gives -0.0.
  double x = mantissa / scales[below(state, std::size(scales))];
  return below(state, 2) ? -x : x;
}

// The length runs from 0 to room, so an empty text is possible. Blanks are placed only between
// other characters, so none stands at either end.
std::string canonicaltext(uint64_t& state, size_t room, bool blanks) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789.-_";
  size_t length = below(state, room + 1);
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    bool edge = i == 0 || i + 1 == length;
    text += blanks && !edge && below(state, 6) == 0 ? ' ' : letters[below(state, sizeof letters - 1)];
  }
  return text;
}

using fields::setnumber;

// Values are stored in table order. Where two lines share bits, as TD and TL do in an S5 section,
// the later line decides them.
void fill(uint64_t& state, uint8_t* record, fields::Table lines) {
  using fields::Type;
  for (const fields::Line& line : lines) {
    for (const fields::Value& v : line.all()) {
      switch (v.type) {
        case Type::byte: record[v.offset] = static_cast<uint8_t>(nextrandom(state)); break;
        case Type::word:
        case Type::uword: store<uint16_t>(record, v.offset, static_cast<uint16_t>(nextrandom(state))); break;
        case Type::long32: store<uint32_t>(record, v.offset, static_cast<uint32_t>(nextrandom(state))); break;
        case Type::bits: setbits(record, v.offset, v.a, v.b, static_cast<unsigned>(nextrandom(state))); break;
        case Type::single:
          store<float>(record, v.offset, static_cast<float>(canonicalreal(state, false)));
          break;
        case Type::real: store<double>(record, v.offset, canonicalreal(state, v.has(fields::angle))); break;
        case Type::text: {
          size_t room = v.has(fields::word10) ? 10 : v.a - 1u;
          // Long fields get at most 40 characters, even where the table gives 126 bytes. Blanks go
          // only into texts flagged rest.
          fields::settext(record, v, canonicaltext(state, std::min<size_t>(room, 40), v.has(fields::rest)));
          break;
        }
        case Type::levels:
          // v.a is the first bit number and v.b the count, so levels(4, 51, 50) fills bits 51 to
          // 100 of the mask at byte 4.
          for (unsigned n = v.a; n < unsigned{v.a} + v.b; ++n) bitset(record + v.offset, n, below(state, 2));
          break;
      }
    }
  }
}

// Reals are compared as numbers, not bytes: 0.0 and -0.0 agree, while a NaN differs even from
// itself. Other values are wrapped in a one-value line so that samevalues can judge them.
bool samein(fields::Table lines, const uint8_t* a, const uint8_t* b) {
  for (const fields::Line& line : lines) {
    for (const fields::Value& v : line.all()) {
      fields::Line one = fields::line("..", {v});
      if (v.isreal()) {
        if (fields::number(a, v) != fields::number(b, v)) return false;
      } else if (!fields::samevalues(one, a, b)) {
        return false;
      }
    }
  }
  return true;
}

// Everyday values over a canonical record: attributes at their defaults but
// for pen, level and line style, coordinates in millimetres with up to two
// decimals, angles mostly zero.
void makerealistic(uint64_t& state, uint8_t* record) {
  uint8_t defaults[recordsize];
  defpic(defaults);
  // Stops at byte 77, because the word at 78 holds the class code in its low four bits and
  // pictureclass still needs it below.
  std::memcpy(record + 2, defaults + 2, 78 - 2);  // the attributes, class word kept
  // Only bits 10 to 0 are taken from the defaults; bits 15 to 11 hold the status that
  // generaterecord has set.
  setbits(record, 0, 10, 0, getbits(defaults, 0, 10, 0));
  record[2] = static_cast<uint8_t>(1 + below(state, 10));  // LV
  record[5] = static_cast<uint8_t>(1 + below(state, 8));   // PN
  record[7] = static_cast<uint8_t>(1 + below(state, 4));   // LS
  auto coordinate = [&] { return static_cast<double>(below(state, 100000)) / 100.0; };
  store<double>(record, 28, coordinate());
  store<double>(record, 36, coordinate());
  // One picture in five draws a rotation of 0 to 3 quarter turns, so some of these are zero as
  // well.
  if (below(state, 5) == 0) store<double>(record, 60, static_cast<double>(below(state, 4)) * 1.5707963267948966);
  const PictureClass* kind = pictureclass(classof(record));
  if (kind == nullptr) return;
  for (const fields::Line& line : kind->lines) {
    for (const fields::Value& v : line.all()) {
      // Class angles, such as the ellipse's AN, are passed over here and keep the random value
      // from fill.
      if (v.type == fields::Type::real && !v.has(fields::angle)) store<double>(record, v.offset, coordinate());
      if (v.type == fields::Type::single) store<float>(record, v.offset, static_cast<float>(below(state, 90)));
      if (v.type == fields::Type::long32 || v.type == fields::Type::word) setnumber(record, v, 1.0);
    }
  }
}

}  // namespace

void generaterecord(uint64_t& state, uint8_t* record, int status, int code) {
  // Callers reuse the buffer, so bytes that no table line covers would otherwise keep values from
  // the record before.
  std::memset(record, 0, recordsize);
  setstatus(record, status);
  if (status == PICDATA) {
    fill(state, record, pictureattributes());
    setbits(record, classword, 3, 0, static_cast<unsigned>(code));
    if (const PictureClass* kind = pictureclass(code)) fill(state, record, kind->lines);
    // Byte 96 is the low half of the word and holds LF, so an LF of 0 becomes 1.
    if (code == WORDS && record[96] == 0) record[96] = 1;
    // With PG set, SD is drawn again as 3 to 180 in place of the random word from fill.
    if (code == ELLIPSE && getbits(record, 114, 15, 15)) {
      store<int16_t>(record, 112, static_cast<int16_t>(3 + below(state, 178)));
    }
    return;
  }
  // A status without a table, such as NULDATA, leaves the record zero apart from its status bits.
  if (const Kind* kind = settingskind(status)) fill(state, record, kind->lines);
  // Must follow fill, which has just put a random word in the version field.
  if (status == SAV0DATA) store<int16_t>(record, 2, currentversion);
}

// The pick is drawn even for record 0 and a class code even for settings records. Adding, dropping
// or moving a draw changes every later record of the same seed. About one record in twenty takes a
// status from 0 to SYMDATA, so further SAV0DATA records can turn up after the first.
void DrawingGenerator::next(uint8_t* record) {
  int status = PICDATA;
  uint64_t pick = below(state_, 20);
  if (index_ == 0) {
    status = SAV0DATA;
  } else if (pick == 0) {
    status = static_cast<int>(below(state_, SYMDATA + 1));
  }
  ++index_;
  generaterecord(state_, record, status, static_cast<int>(1 + below(state_, ANGDIM)));
  if (realistic_ && status == PICDATA) makerealistic(state_, record);
}

std::string generatedrawing(uint64_t seed, size_t records) {
  DrawingGenerator generator(seed);
  std::string bytes;
  bytes.reserve(records * recordsize);
  uint8_t record[recordsize];
  for (size_t i = 0; i < records; ++i) {
    generator.next(record);
    bytes.append(reinterpret_cast<const char*>(record), recordsize);
  }
  return bytes;
}

// Bytes outside the tables are ignored. Records whose status or class has no table agree as soon
// as those codes, and for pictures the attributes, agree.
bool samefields(const uint8_t* a, const uint8_t* b) {
  int status = statusof(a);
  if (status != statusof(b)) return false;
  if (status == PICDATA) {
    if (classof(a) != classof(b) || !samein(pictureattributes(), a, b)) return false;
    const PictureClass* kind = pictureclass(classof(a));
    return kind == nullptr || samein(kind->lines, a, b);
  }
  const Kind* kind = settingskind(status);
  return kind == nullptr || samein(kind->lines, a, b);
}

std::string sampledrawing() {
  struct Piece {
    int status;
    int code;
    std::initializer_list<const char*> lines;
  };
  const Piece pieces[] = {
      {SAV0DATA, 0, {"VR: 54", "TT: 21 0 0 0 100", "DT: 1", "C1: sample", "C2: tarvo", "CR: 1989"}},
      {SAV1DATA, 0, {"CX: 0 640", "CY: 0 350", "BX: 0 640", "BY: 0 350"}},
      {SAV2DATA, 0, {"SN:mm", "UN:millimetres"}},
      {SAV3DATA, 0, {"L1: 1111100000"}},
      {SAV4DATA, 0, {"GP:sample"}},
      {SAV5DATA, 0, {"TL: 2 1"}},
      {SAV6DATA, 0, {"DE:sample.drawing"}},
      {STGDATA, 0, {"NT:A drawing that shows every kind of object"}},
      {WINDATA, 0, {"SX: 0 640", "SY: 0 350", "SN:whole sheet"}},
      {PLTDATA, 0, {"SX: 0 640", "SY: 0 350", "PX: 0 297", "PY: 0 210", "PN:a4 sheet"}},
      {SYMDATA, 0, {"LN:parts", "CN:bolt", "NB: 1", "LM: 0 0", "HN: 5 5", "EF: 1"}},
      {PICDATA, LINEO, {"IN: 10 10", "PN: 2", "DL: 200 0"}},
      {PICDATA, RECTANGLE, {"IN: 20 20", "PN: 3", "DL: 120 80"}},
      {PICDATA, ELLIPSE, {"IN: 300 150", "AX: 60 40", "AN: 0 0", "SD: 36"}},
      {PICDATA, ELLIPSE, {"IN: 300 150", "AX: 90 60", "AN: 0.5 2.5", "RT: 0.3", "PN: 4"}},
      {PICDATA, WORDS, {"IN: 20 300", "WH: 8 12", "LF: 1", "RT: 0.1", "PN: 1", "NT:Sample drawing"}},
      {PICDATA, LINDIM, {"IN: 10 5", "RT: 0", "FX: 210 5", "DP: 5", "LN: 200", "BO: 2"}},
      {PICDATA, BEZIER, {"IN: 400 50", "D1: 40 80", "D2: 120 -40", "ED: 160 40"}},
      {PICDATA, POINT, {"IN: 500 300"}},
      {PICDATA, SYMB, {"IN: 550 100", "LN:parts", "NB: 1", "UP: 0 0", "SC: 1 1"}},
      {PICDATA, ANGDIM, {"IN: 300 150", "FX: 360 150", "VD: 30", "DP: 10", "IA: 45", "LN: 20", "BO: 1.5"}},
  };
  std::string bytes;
  uint8_t templ[recordsize];
  defpic(templ);
  for (const Piece& piece : pieces) {
    uint8_t record[recordsize] = {};
    uint8_t* target = record;
    fields::Table tables[2];
    if (piece.status == PICDATA) {
      // Pictures share one template, so values carry over until a later piece sets them: the first
      // ellipse keeps the rectangle's PN of 3, and the second keeps the SD of 36. Reordering the
      // pieces therefore changes the records. Settings records start from zero instead.
      target = templ;
      setbits(templ, classword, 3, 0, static_cast<unsigned>(piece.code));
      tables[0] = pictureattributes();
      tables[1] = pictureclass(piece.code)->lines;
    } else {
      setstatus(record, piece.status);
      defsettings(record, piece.status);
      tables[0] = settingskind(piece.status)->lines;
    }
    // A picture's class lines come before its attribute lines of the same
    // key (the angular dimension's VD, the symbol's SC).
    if (piece.status == PICDATA) std::swap(tables[0], tables[1]);
    for (const char* text : piece.lines) {
      std::string_view line(text);
      for (fields::Table table : tables) {
        // The key is looked up with its colon, so "DL: 200 0" splits into "DL:" and " 200 0". The
        // first table that has the key takes the line.
        if (const fields::Line* found = fields::findline(table, line.substr(0, 3))) {
          fields::applyline(*found, line.substr(3), target);
          break;
        }
      }
    }
    bytes.append(reinterpret_cast<const char*>(target), recordsize);
  }
  return bytes;
}

}  // namespace draw2d
