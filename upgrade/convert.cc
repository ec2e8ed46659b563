#include "upgrade/convert.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "interchange/fieldtext.h"
#include "text/bytes.h"

namespace upgrade {

namespace {

using namespace draw2d;

fields::Table linesof(int status) { return settingskind(status)->lines; }

// Copies the values of the 5.4 line `key`, which lie where they lay in 5.0.
void copyline(fields::Table table, std::string_view key, uint8_t* to, const uint8_t* from) {
  fields::copyvalues(fields::keyed(table, key), to, from);
}

// Stores `numbers` into the values of the line `key`, one for each value.
void setline(fields::Table table, std::string_view key, uint8_t* to, std::initializer_list<double> numbers) {
  const fields::Line& line = fields::keyed(table, key);
  if (numbers.size() != line.count) __builtin_trap();  // a rule that does not fit its line
  const double* number = numbers.begin();
  for (const fields::Value& value : line.all()) fields::setnumber(to, value, *number++);
}

void settextof(fields::Table table, std::string_view key, uint8_t* to, std::string_view text) {
  fields::settext(to, fields::keyed(table, key).values[0], text);
}

void copybytes(uint8_t* to, const uint8_t* from, size_t first, size_t last) {
  std::memcpy(to + first, from + first, last - first + 1);
}

// The counts and the date value stay; the version becomes 54 and the three
// short texts start empty.
void convertsav0(const uint8_t* from, uint8_t* to) {
  fields::Table s0 = linesof(SAV0DATA);
  setline(s0, "VR", to, {currentversion});
  copyline(s0, "TT", to, from);
  copyline(s0, "DT", to, from);
  for (const char* key : {"C1", "C2", "CR"}) settextof(s0, key, to, "");
}

// The grid, scale and unit settings keep their bytes (2 to 85); the two
// names start empty.
void convertsav2(const uint8_t* from, uint8_t* to) {
  fields::Table s2 = linesof(SAV2DATA);
  copybytes(to, from, 2, 85);
  settextof(s2, "SN", to, "");
  settextof(s2, "UN", to, "");
}

// The display switches (bits 2 to 15) and the level mask (bytes 4 to 35)
// keep their place; WI is switched on and ED off. Everything from byte 36 on
// is new in 5.4 and starts with the release's values.
void convertsav3(const uint8_t* from, uint8_t* to) {
  fields::Table s3 = linesof(SAV3DATA);
  store<uint16_t>(to, 2, static_cast<uint16_t>(load<uint16_t>(from, 2) & 0xFFFC));
  setline(s3, "WI", to, {1});
  setline(s3, "ED", to, {0});
  copybytes(to, from, 4, 35);
  setline(s3, "OP", to, {1.0, 1});
  setline(s3, "AH", to, {0, 0.15625, 0.1396263402});
  setline(s3, "DS", to, {0, 1, 1, 1, 1, 1});
  setline(s3, "PL", to, {1.0});
  setline(s3, "LW", to, {0.015625, 0.625});
  setline(s3, "MS", to, {0.125});
  setline(s3, "DM", to, {0.0625, 0.0625, 0.25, 0.15625});
}

// Every field keeps its place; the text GP is copied up to and including its
// terminator (all of its space if it has none), so no tail stays behind it.
void convertsav4(const uint8_t* from, uint8_t* to) {
  fields::Table s4 = linesof(SAV4DATA);
  for (const fields::Line& line : s4) {
    if (std::string_view(line.key, 2) != "GP") fields::copyvalues(line, to, from);
  }
  const fields::Value& gp = fields::keyed(s4, "GP").values[0];
  size_t length = fields::textof(from, gp).size();
  std::memcpy(to + gp.offset, from + gp.offset, std::min<size_t>(length + 1, gp.a));
}

// The numbers and the switch pairs DG, MK, BK, LK, CN and MT keep their
// place. In 5.0 OS, TP, MD and DR sat higher in the word at 120, and the two
// TL flags were bits 11 and 10 of the word at 118; 5.4 makes room for RA in
// the word at 120 and widens TL to two 3-bit fields of the word at 122.
void convertsav5(const uint8_t* from, uint8_t* to) {
  fields::Table s5 = linesof(SAV5DATA);
  for (const char* key : {"H1", "H2", "SZ", "FR", "PD", "CH", "IS", "MW", "LT", "AT", "LU", "AU", "DG", "MK",
                          "BK", "LK", "CN", "MT"}) {
    copyline(s5, key, to, from);
  }
  unsigned old118 = load<uint16_t>(from, 118);
  unsigned old120 = load<uint16_t>(from, 120);
  store<uint16_t>(to, 120, static_cast<uint16_t>(((old120 >> 1) & 0x7800) | ((old120 >> 2) & 0x03FC)));
  store<uint16_t>(to, 122, static_cast<uint16_t>((((old118 >> 11) & 1) << 13) | (((old118 >> 10) & 1) << 10)));
}

// IM, SN and the bytes 6 to 61 (OG and the space after it) stay; the
// description, new in 5.4, starts as ".".
void convertsav6(const uint8_t* from, uint8_t* to) {
  fields::Table s6 = linesof(SAV6DATA);
  copyline(s6, "IM", to, from);
  copyline(s6, "SN", to, from);
  copybytes(to, from, 6, 61);
  settextof(s6, "DE", to, ".");
}

}  // namespace

void convertrecord(const uint8_t* from, uint8_t* to) {
  std::memset(to, 0, recordsize);
  int status = statusof(from);
  switch (status) {
    case SAV0DATA: convertsav0(from, to); break;
    case SAV2DATA: convertsav2(from, to); break;
    case SAV3DATA: convertsav3(from, to); break;
    case SAV4DATA: convertsav4(from, to); break;
    case SAV5DATA: convertsav5(from, to); break;
    case SAV6DATA: convertsav6(from, to); break;
    default: std::memcpy(to, from, recordsize); return;
  }
  setstatus(to, status);
}

void convertrecords(OldBlock from, NewBlock to) {
  for (size_t at = 0; at < headsize; at += recordsize) convertrecord(from.data() + at, to.data() + at);
}

}  // namespace upgrade
